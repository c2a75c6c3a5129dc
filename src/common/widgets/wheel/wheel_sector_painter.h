#pragma once

#include "common/widgets/painting/custom_painter.h"

#include <QColor>
#include <QLinearGradient>

namespace sonorell {

// A flat control-wheel sector with a separator line along its start edge whose colours run
// outwards from the centre as the gradient's.
class WheelSectorPainter : public CustomPainter {
public:
    WheelSectorPainter(
        double radius, double startAngle, double sweepAngle, QColor color, QLinearGradient gradient);

    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const CustomPainter& old) const override;
    QByteArray layerKey() const override;

private:
    double m_radius;
    double m_startAngle;
    double m_sweepAngle;
    QColor m_color;
    QLinearGradient m_gradient;
};

} // namespace sonorell
