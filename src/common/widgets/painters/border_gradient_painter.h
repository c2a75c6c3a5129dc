#pragma once

#include "common/widgets/painting/custom_painter.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace sonorell {

// A one-pixel border with corner radius 30, filled with a gradient across the whole box.
class BorderGradientPainter : public CustomPainter {
public:
    static constexpr double kRadius = 30;
    static constexpr double kBorderWidth = 1;

    explicit BorderGradientPainter(QLinearGradient gradient);

    void paint(QPainter& canvas, QSizeF size) const override;
    // Only the same painter draws the same.
    bool shouldRepaint(const CustomPainter& old) const override { return &old != this; }

    static QPainterPath ring(QSizeF size);

private:
    QLinearGradient m_gradient;
};

} // namespace sonorell
