#pragma once

#include "common/widgets/decoration/decorated_box.h"

#include <QColor>
#include <QRect>

namespace sonorell {

// A raised disc behind the wheel's rings: the palette's middle1 with a light shadow to the top left
// and a dark one to the bottom right, in the palette at construction.
class WheelShadow : public DecoratedBox {
    Q_OBJECT

public:
    // The colour is accepted for its callers' sake and not drawn: the palette decides.
    explicit WheelShadow(QColor color, QWidget* parent = nullptr);

    // Places the widget so that the disc fills `box` and its shadows fit around it.
    void setDiscGeometry(const QRect& box);
};

} // namespace sonorell
