#pragma once

#include "common/widgets/painting/custom_painter.h"

#include <QLineF>
#include <QList>
#include <QPainterPath>

namespace sonorell {

// The outline of an equilateral triangle with rounded corners, apex at the top centre, and its
// three medians dashed from the corners; no fill.
class TrianglePainter : public CustomPainter {
public:
    static constexpr double kDashLength = 7;
    static constexpr double kDashPeriod = 12;
    static constexpr double kFirstDash = 5;

    void paint(QPainter& canvas, QSizeF size) const override;
    // The drawing depends on the size alone, and a new size repaints anyway.
    bool shouldRepaint(const CustomPainter&) const override { return false; }

    // Where the dashes start along each median: 5, 17, 29, ... while below height - 7.
    static QList<double> dashStarts(double height);
    // Every dash in drawing order: the apex median's, then the bottom left's, then the bottom
    // right's.
    static QList<QLineF> dashes(QSizeF size);
    static QPainterPath outline(QSizeF size);
};

} // namespace sonorell
