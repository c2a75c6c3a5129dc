#pragma once

#include "common/widgets/slider/slider_theme.h"

namespace sonorell {

// A small round groove at each stop of a divided slider; every tick looks the same wherever the
// thumb is. Drawn anew at every paint.
class GrooveSliderTickMarkShape : public SliderTickMarkShape {
public:
    static constexpr double kSide = 12;

    QSizeF getPreferredSize(const SliderTheme& theme = {}, bool isEnabled = true) const override;
    void paint(QPainter& canvas, QPointF center, const SliderTheme& theme = {}) const override;
};

} // namespace sonorell
