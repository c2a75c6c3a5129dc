#pragma once

#include "common/widgets/decoration/border_side_shadow.h"
#include "common/widgets/painting/custom_painter.h"

#include <QColor>
#include <QList>

namespace sonorell {

// A pressed-in control-wheel sector: an outer rim, an inner face and the listed side shadows, in
// a fixed order whatever the list's.
class WheelPressedSectorPainter : public CustomPainter {
public:
    static constexpr double kBorderWidth = 4;

    struct Colors {
        QColor outer;
        QColor inner;
        QColor lightShadow;
        QColor darkShadow;
    };

    WheelPressedSectorPainter(double radius, double startAngle, double sweepAngle, Colors colors,
        QList<BorderSideShadow> sideShadows);

    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const CustomPainter& old) const override;
    QByteArray layerKey() const override;

private:
    double m_radius;
    double m_startAngle;
    double m_sweepAngle;
    Colors m_colors;
    QList<BorderSideShadow> m_sideShadows;
    double m_sigma4;
    double m_sigma5;
};

} // namespace sonorell
