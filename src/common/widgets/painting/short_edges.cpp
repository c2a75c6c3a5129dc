#include "common/widgets/painting/short_edges.h"

#include <QPainter>

#include <cmath>

namespace sonorell {

namespace {

// Rows of device pixels an edge piece spans at most; the rasteriser's bands are a few times
// taller.
constexpr double kPieceRows = 16;
// The rasteriser takes points in 64ths of a pixel.
constexpr double kGrid = 64;

QPointF onGrid(QPointF point)
{
    return QPointF(std::round(point.x() * kGrid) / kGrid, std::round(point.y() * kGrid) / kGrid);
}

// The point on the device line from a to b (both on the grid, as the rasteriser takes them), near
// row y, that lies closest to the grid: the pieces then run where the whole line ran, to a small
// fraction of a 64th.
QPointF nearGrid(QPointF a, QPointF b, double y)
{
    const double slope = (b.x() - a.x()) / (b.y() - a.y());
    const double low = std::min(a.y(), b.y());
    const double high = std::max(a.y(), b.y());
    const double centre = std::round(y * kGrid);
    QPointF best(a.x() + (y - a.y()) * slope, y);
    double bestError = 1;
    for (int step = -32; step <= 32; ++step) {
        const double row = (centre + step) / kGrid;
        if (row <= low || row >= high) {
            continue;
        }
        const double x = (a.x() + (row - a.y()) * slope) * kGrid;
        const double error = std::abs(x - std::round(x));
        if (error < bestError) {
            bestError = error;
            best = QPointF(std::round(x) / kGrid, row);
        }
    }
    return best;
}

} // namespace

QPainterPath withShortEdges(const QPainterPath& path, const QTransform& toDevice)
{
    bool invertible = false;
    const QTransform toPath = toDevice.inverted(&invertible);
    if (!invertible || path.isEmpty()) {
        return path;
    }
    QPainterPath cut;
    cut.setFillRule(path.fillRule());
    QPointF start;
    QPointF last;
    const auto lineTo = [&](QPointF to) {
        const QPointF a = onGrid(toDevice.map(last));
        const QPointF b = onGrid(toDevice.map(to));
        const double rows = std::abs(b.y() - a.y());
        if (rows > kPieceRows) {
            const int pieces = static_cast<int>(std::ceil(rows / kPieceRows));
            for (int piece = 1; piece < pieces; ++piece) {
                cut.lineTo(toPath.map(nearGrid(a, b, a.y() + (b.y() - a.y()) * piece / pieces)));
            }
        }
        cut.lineTo(to);
        last = to;
    };
    const auto close = [&] {
        if (!cut.isEmpty() && last != start) {
            lineTo(start);
        }
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            close();
            cut.moveTo(element);
            start = element;
            last = element;
            break;
        case QPainterPath::LineToElement:
            lineTo(element);
            break;
        case QPainterPath::CurveToElement: {
            const QPointF to = path.elementAt(i + 2);
            cut.cubicTo(element, path.elementAt(i + 1), to);
            last = to;
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    close();
    return cut;
}

void fillPathQuickly(QPainter& painter, const QPainterPath& path, const QBrush& brush)
{
    painter.fillPath(withShortEdges(path, painter.deviceTransform()), brush);
}

} // namespace sonorell
