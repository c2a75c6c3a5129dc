#pragma once

#include "common/widgets/painting/custom_painter.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>

namespace sonorell {

// A circle divided into n equal segments, segment 0 centred on the top, with one segment filled.
class DividedCirclePainter : public CustomPainter {
public:
    DividedCirclePainter(int segmentCount, int highlightedIndex, QColor outlineColor, QColor dividerColor,
        QColor highlightColor);

    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const CustomPainter& old) const override;

    int segmentCount() const { return m_segmentCount; }
    int highlightedIndex() const { return m_highlightedIndex; }
    QColor outlineColor() const { return m_outlineColor; }
    QColor dividerColor() const { return m_dividerColor; }
    QColor highlightColor() const { return m_highlightColor; }

    // The circle's radius in a box of the size: half the shorter side less the stroke.
    static double radius(QSizeF size);
    // The angle (radians, 0 right, clockwise) of divider i: segment 0 spans the top.
    double dividerAngle(int i) const;
    // The filled wedge of segment k in a box of the size.
    QPainterPath wedge(QSizeF size, int k) const;

private:
    static constexpr double kStrokeWidth = 1;

    int m_segmentCount;
    int m_highlightedIndex;
    QColor m_outlineColor;
    QColor m_dividerColor;
    QColor m_highlightColor;
};

} // namespace sonorell
