#pragma once

#include "common/widgets/decoration/border_side_shadow.h"
#include "common/widgets/painting/custom_painter.h"

#include <QBrush>
#include <QColor>
#include <QList>

namespace sonorell {

// A control-wheel sector of a sound that starts or plays: a rim, a coloured ring inside it and an
// inner face, with the listed side shadows. Under the legacy palette (read when painting) it
// leaves out the top shadows and the light end edge.
class WheelBoarderSectorPainter : public CustomPainter {
public:
    static constexpr double kBorderWidth = 4;

    struct Colors {
        QColor rim;
        QColor ring;
        QColor inner;
        QColor lightShadow = Qt::transparent;
        QColor darkShadow = Qt::transparent;
    };

    WheelBoarderSectorPainter(double radius, double startAngle, double sweepAngle, Colors colors,
        QList<BorderSideShadow> sideShadows);

    void paint(QPainter& canvas, QSizeF size) const override;
    // The two shadow colours take no part: they only tint what the ring already shows.
    bool shouldRepaint(const CustomPainter& old) const override;
    QByteArray layerKey() const override;

private:
    double m_radius;
    double m_startAngle;
    double m_sweepAngle;
    Colors m_colors;
    QList<BorderSideShadow> m_sideShadows;
    QBrush m_rimPaint;
    QBrush m_ringPaint;
    QBrush m_innerPaint;
    QColor m_edgeShadowColor;
    double m_edgeShadowSigma;
};

} // namespace sonorell
