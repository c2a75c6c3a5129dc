/*
 * Draws a triangle from the paint size alone: one list of dash distances is laid along all three
 * medians, then the rounded outline goes over them. Sharing that list relies on an equilateral
 * box, height = width * sqrt(3) / 2, where each median is as long as the height.
 */
#include "common/widgets/painters/triangle_painter.h"

#include "common/constants/main_colors.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace sonorell {

namespace {

const double kHalfRoot3 = std::sqrt(3.0) / 2;

} // namespace

QList<double> TrianglePainter::dashStarts(double height)
{
    QList<double> starts;
    // At height 36 the limit is 29, so the starts are 5 and 17; a dash at 29 would end right on
    // the far side.
    for (double t = kFirstDash; t < height - kDashLength; t += kDashPeriod) {
        starts.append(t);
    }
    return starts;
}

QList<QLineF> TrianglePainter::dashes(QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    const QList<double> starts = dashStarts(h);
    QList<QLineF> lines;
    for (double t : starts) {
        lines.append(QLineF(w / 2, t, w / 2, t + kDashLength));
    }
    for (double t : starts) {
        // This median climbs at 30 degrees, so distance t moves sqrt(3) / 2 * t across and t / 2
        // up.
        lines.append(
            QLineF(t * kHalfRoot3, h - t / 2, (t + kDashLength) * kHalfRoot3, h - (t + kDashLength) / 2));
    }
    for (double t : starts) {
        lines.append(QLineF(
            w - t * kHalfRoot3, h - t / 2, w - (t + kDashLength) * kHalfRoot3, h - (t + kDashLength) / 2));
    }
    return lines;
}

QPainterPath TrianglePainter::outline(QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    // With 5 across, this puts each cut 10 along the slanted side, matching the 10 used on the
    // base.
    const double rise = 5 * std::sqrt(3.0);
    QPainterPath path(QPointF(w / 2 - 5, rise));
    path.quadTo(QPointF(w / 2, 0), QPointF(w / 2 + 5, rise));
    path.lineTo(w - 5, h - rise);
    path.quadTo(QPointF(w, h), QPointF(w - 10, h));
    path.lineTo(10, h);
    path.quadTo(QPointF(0, h), QPointF(5, h - rise));
    path.closeSubpath();
    return path;
}

void TrianglePainter::paint(QPainter& canvas, QSizeF size) const
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setBrush(Qt::NoBrush);
    QLinearGradient dashGradient(size.width() / 2, 0, size.width() / 2, size.height());
    dashGradient.setStops(
        { { 0.05, MainColors::middle1 }, { 0.5, MainColors::middle2 }, { 0.95, MainColors::middle1 } });
    canvas.setPen(QPen(QBrush(dashGradient), 1));
    canvas.drawLines(dashes(size));
    // Width 0 makes the pen cosmetic: one device pixel at any scale.
    QPen hairline(MainColors::ultraLight, 0);
    canvas.setPen(hairline);
    canvas.drawPath(outline(size));
    canvas.restore();
}

} // namespace sonorell
