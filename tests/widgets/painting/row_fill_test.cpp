// Filling a box a row of device pixels at a time, straight into the image: the same pixels as the
// raster engine's own fill, inside the region being painted and nowhere else, for the brushes it
// takes and those it hands on.
#include "common/widgets/painting/row_fill.h"
#include "support/held_pool.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace sonorell::tests {
namespace {

class Filled : public QWidget {
public:
    Filled(QBrush brush, bool byRows)
        : m_brush(std::move(brush))
        , m_byRows(byRows)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Inset, so that the box does not start at the widget's origin.
        const QRect box = rect().adjusted(3, 5, -2, -1);
        if (m_byRows) {
            fillOpaqueRows(painter, box, m_brush);
        } else {
            painter.fillRect(box, m_brush);
        }
    }

private:
    QBrush m_brush;
    bool m_byRows;
};

QBrush downwards(QGradient::CoordinateMode mode, QColor top, QColor bottom, QPointF from, QPointF to)
{
    QLinearGradient gradient(from, to);
    gradient.setCoordinateMode(mode);
    gradient.setColorAt(0.27, top);
    gradient.setColorAt(0.82, bottom);
    return QBrush(gradient);
}

TEST(RowFillTest, MatchesTheEnginesFillWithinThePaintedRegionOnly)
{
    struct Case {
        const char* name;
        QBrush brush;
    };
    const QColor light = QColor::fromRgba(0xFF46454D);
    const QColor dark = QColor::fromRgba(0xFF2A292E);
    const std::vector<Case> cases {
        { "solid", QBrush(light) },
        { "gradient down the box", downwards(QGradient::ObjectMode, light, dark, { 0.5, 0 }, { 0.5, 1 }) },
        { "gradient in logical pixels",
            downwards(QGradient::LogicalMode, light, dark, { 0, 40 }, { 0, 600 }) },
        // Handed to the engine: not one colour per row, or not opaque.
        { "gradient across", downwards(QGradient::ObjectMode, light, dark, { 0, 0 }, { 1, 1 }) },
        { "translucent gradient",
            downwards(QGradient::ObjectMode, light, QColor(10, 20, 30, 128), { 0.5, 0 }, { 0.5, 1 }) },
    };
    // Large enough that at ratio 2 both the whole paint and the one through the region go past the
    // caches; at ratio 1 the engine fills them.
    const QSize size(900, 700);
    const QPoint at(7, 4);
    const QRegion several = QRegion(0, 0, 900, 480) + QRegion(100, 490, 600, 200) + QRegion(20, 482, 50, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Filled rows(c.brush, true);
        Filled engine(c.brush, false);
        for (QWidget* widget : { static_cast<QWidget*>(&rows), static_cast<QWidget*>(&engine) }) {
            widget->resize(size);
        }
        for (const qreal ratio : { 1.0, 2.0 }) {
            for (const QRegion& region : { QRegion(), several }) {
                SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", region " << region.rectCount());
                const auto render = [&](QWidget& widget) {
                    QImage image((size + QSize(10, 10)) * ratio, QImage::Format_ARGB32_Premultiplied);
                    image.setDevicePixelRatio(ratio);
                    image.fill(QColor(250, 0, 250));
                    widget.render(
                        &image, at + region.boundingRect().topLeft(), region, QWidget::DrawChildren);
                    return image;
                };
                const QImage expected = render(engine);
                const QImage actual = render(rows);
                EXPECT_EQ(actual, expected);
            }
        }
    }
}

// The rows are shared out among the pool's free threads; a pool busy with other work (an
// unpacking, a copy) leaves them all to the painting thread, which does not wait for it.
TEST(RowFillTest, APoolBusyWithOtherWorkLeavesTheRowsToThePaintAndIsNotWaitedFor)
{
    const QBrush brush
        = downwards(QGradient::ObjectMode, QColor(70, 69, 77), QColor(42, 41, 46), { 0.5, 0 }, { 0.5, 1 });
    Filled rows(brush, true);
    Filled engine(brush, false);
    const QSize size(1200, 900);
    const auto render = [&](QWidget& widget) {
        widget.resize(size);
        QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(QColor(250, 0, 250));
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage expected = render(engine);
    HeldPool held(*QThreadPool::globalInstance());
    const QImage actual = render(rows);
    EXPECT_FALSE(held.done());
    EXPECT_EQ(actual, expected);
}

} // namespace
} // namespace sonorell::tests
