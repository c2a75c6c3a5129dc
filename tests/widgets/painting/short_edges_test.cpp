// Filling a shape with its long straight edges cut short: the pixels of Qt's own fill, and no
// piece left that spans more than a few rows of device pixels.
#include "common/widgets/painting/short_edges.h"
#include "common/widgets/wheel/wheel_paths.h"
#include "support/offscreen_render.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace sonorell::tests {
namespace {

QImage filled(const QPainterPath& path, const QBrush& brush, qreal ratio, bool cut)
{
    QImage image(QSize(240, 240) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Off the device grid, as a widget inside a scaled window can be.
    painter.translate(0.37, 0.81);
    if (cut) {
        fillPathQuickly(painter, path, brush);
    } else {
        painter.fillPath(path, brush);
    }
    return image;
}

// The rows of device pixels the longest straight edge spans, counting a subpath's closing edge.
double tallestEdge(const QPainterPath& path, const QTransform& toDevice)
{
    double tallest = 0;
    QPointF start;
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF point = toDevice.map(QPointF(element));
        if (element.type == QPainterPath::LineToElement) {
            tallest = std::max(tallest, std::abs(point.y() - last.y()));
        } else if (element.type == QPainterPath::MoveToElement) {
            if (i > 0) {
                tallest = std::max(tallest, std::abs(start.y() - last.y()));
            }
            start = point;
        }
        last = point;
    }
    return std::max(tallest, std::abs(start.y() - last.y()));
}

TEST(ShortEdgesTest, FillsWhatQtFillsWithNoTallEdgeLeft)
{
    constexpr double kPi = std::numbers::pi;
    const QPointF centre(120, 120);
    QPainterPathStroker stroker;
    stroker.setWidth(2);
    stroker.setCapStyle(Qt::FlatCap);
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRect(8, 8, 224, 224);
    ring.addEllipse(centre, 80, 80);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double angle = i * 4 * kPi / 5;
        star << centre + QPointF(std::cos(angle), std::sin(angle)) * 110;
    }
    QPainterPath crossing;
    crossing.addPolygon(star);
    QRadialGradient glow(centre, 110);
    glow.setColorAt(0.9, Qt::transparent);
    glow.setColorAt(0.99, QColor(0x9e, 0x9d, 0xa8));
    glow.setColorAt(1, Qt::transparent);
    struct Case {
        const char* name;
        QPainterPath path;
        QBrush brush;
        // Where two edges cross inside one pixel, each may round its share a level apart.
        int tolerance = 1;
    };
    const Case cases[] = {
        // Closed by the fill alone: the edge back to the centre is implicit.
        { "slice", wheelSectorPath(centre, 110, -kPi / 2 - kPi / 8, kPi / 4), QColor(0x23, 0x22, 0x27) },
        { "steep slice", wheelSectorPath(centre, 110, 1.1, 0.3), QColor(0x5b, 0x58, 0xdc, 0xc0) },
        { "thin radial stroke", stroker.createStroke(wheelRadialLine(centre, 110, 1.9)), QColor(20, 20, 22) },
        { "glowing rim", stroker.createStroke(wheelSectorPath(centre, 106, 1.0, 0.9)), QBrush(glow) },
        { "ring, odd-even", ring, QColor(0x36, 0x35, 0x3c) },
        { "self-crossing star, winding", crossing, QColor(200, 40, 40), 2 },
    };
    for (const Case& shape : cases) {
        for (const qreal ratio : { 1.0, 2.0 }) {
            SCOPED_TRACE(::testing::Message() << shape.name << " at ratio " << ratio);
            const QImage plain = filled(shape.path, shape.brush, ratio, false);
            const QImage quick = filled(shape.path, shape.brush, ratio, true);
            EXPECT_LE(largestChannelDifference(plain, quick), shape.tolerance);
            const QTransform toDevice
                = QTransform::fromTranslate(0.37, 0.81) * QTransform::fromScale(ratio, ratio);
            // Sixteen rows, and a cut moved by up to half a row on either end to meet the grid.
            EXPECT_LE(tallestEdge(withShortEdges(shape.path, toDevice), toDevice), 17.0);
            EXPECT_GT(tallestEdge(shape.path, toDevice), 40.0);
        }
    }
}

} // namespace
} // namespace sonorell::tests
