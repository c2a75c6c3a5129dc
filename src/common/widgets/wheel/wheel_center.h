#pragma once

#include "common/widgets/painting/custom_paint.h"

namespace sonorell {

// The wheel's centre in edit mode: the shared centre image of radius 19, drawn 75 x 75 logical
// pixels in the middle of whatever size the parent gives it. It takes no presses.
class WheelCenter : public CustomPaint {
    Q_OBJECT

public:
    static constexpr double kRadius = 19.0;

    explicit WheelCenter(QWidget* parent = nullptr);
};

} // namespace sonorell
