// The soundboard's backdrop with a skin's picture: composed once and copied, it paints what the
// gradient and the scaled picture paint, wherever a repaint's region falls, and is composed anew
// for another size, pixel ratio, picture, opacity or palette.
#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "features/soundboard/view/soundboard_backdrop.h"
#include "support/palette_reset.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace sonorell::tests {
namespace {

// Leaves its whole painting to the function in draw, which must be set before the first render:
// calling an empty std::function throws.
class Backdropped : public QWidget {
public:
    std::function<void(QPainter&)> draw;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        draw(painter);
    }
};

// Red grows with x, green with y, and blue wraps around, for example 20 * 15 = 300 gives 44. A
// shifted or differently scaled copy therefore shows in the comparison.
QImage skinPicture(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), (x * y) % 256));
        }
    }
    return image;
}

// The fill colour marks pixels nobody painted. Passing the region's own corner as offset keeps it
// at its place in the image; an empty region means the whole widget. Without the window background
// flag, only the widget's own drawing counts.
QImage renderAt(QWidget& widget, qreal ratio, const QRegion& region)
{
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(250, 0, 250));
    widget.render(&image, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
    return image;
}

TEST(SoundboardBackdropTest, ComposedOnceItPaintsWhatThePlainWayPaintsWhereverTheRegionFalls)
{
    const QImage skin = skinPicture(QSize(37, 23));
    SoundboardBackdrop backdrop;
    Backdropped composed;
    composed.draw = [&](QPainter& painter) { backdrop.paint(painter, composed.rect(), skin, 0.6); };
    Backdropped plain;
    plain.draw = [&](QPainter& painter) { SoundboardBackdrop::paintPlain(painter, plain.rect(), skin, 0.6); };
    // The first two rectangles overlap and the third lies apart, so the region's bounding box
    // contains much that must stay untouched.
    const QRegion several = QRegion(20, 20, 300, 50) + QRegion(100, 60, 90, 300) + QRegion(400, 250, 60, 10);
    // The one backdrop serves all four combinations, so an image kept from the previous size or
    // ratio would show as a difference.
    for (const QSize size : { QSize(640, 400), QSize(501, 333) }) {
        composed.resize(size);
        plain.resize(size);
        for (const qreal ratio : { 1.0, 2.0 }) {
            SCOPED_TRACE(::testing::Message() << size.width() << " at ratio " << ratio);
            const QImage expected = renderAt(plain, ratio, QRegion());
            EXPECT_EQ(renderAt(composed, ratio, QRegion()), expected);
            // The cache key changes whenever the image is made anew, so an equal key proves that
            // the kept one was reused.
            const qint64 kept = backdrop.composed().cacheKey();
            // A repaint through a region copies only there, from the same composed image.
            const QImage partial = renderAt(composed, ratio, several);
            EXPECT_EQ(backdrop.composed().cacheKey(), kept);
            // The comparison runs in device pixels: at ratio 2 the first rectangle covers (40, 40)
            // with 600 by 100.
            const QRegion onDevice = QTransform::fromScale(ratio, ratio).map(several);
            int wrong = 0;
            for (int y = 0; y < partial.height(); ++y) {
                for (int x = 0; x < partial.width(); ++x) {
                    const QRgb want
                        = onDevice.contains(QPoint(x, y)) ? expected.pixel(x, y) : qRgb(250, 0, 250);
                    wrong += partial.pixel(x, y) != want ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(SoundboardBackdropTest, ComposedAnewForAnotherSizeRatioPictureOpacityOrPalette)
{
    QImage skin = skinPicture(QSize(40, 30));
    double opacity = 0.5;
    SoundboardBackdrop backdrop;
    Backdropped widget;
    widget.draw = [&](QPainter& painter) { backdrop.paint(painter, widget.rect(), skin, opacity); };
    widget.resize(300, 200);
    const auto composedFor = [&](qreal ratio) {
        renderAt(widget, ratio, QRegion());
        return backdrop.composed().cacheKey();
    };
    qint64 before = composedFor(1);
    EXPECT_EQ(composedFor(1), before);
    // The changes are applied one after another and stay in place, so each key is compared with
    // the one just before it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes {
        { "size", [&] { widget.resize(320, 200); } },
        { "ratio", [] {} },
        { "picture", [&] { skin = skinPicture(QSize(41, 30)); } },
        { "opacity", [&] { opacity = 0.7; } },
        { "palette",
            [] {
                appSwitches().useOldColorPalette = true;
                MainColors::applyPalette(true);
            } },
    };
    qreal ratio = 1;
    for (const auto& [name, change] : changes) {
        change();
        // The ratio is an argument of the render and not something the widget holds, so its entry
        // in the list is empty and the change is made here.
        if (std::string(name) == "ratio") {
            ratio = 2;
        }
        const qint64 after = composedFor(ratio);
        EXPECT_NE(after, before) << name;
        before = after;
    }
    // The switch and the palettes are shared by the whole process and must be back before other
    // tests paint.
    appSwitches().useOldColorPalette = false;
    resetPalettes();

    // Without a picture nothing is kept.
    skin = QImage();
    renderAt(widget, 1, QRegion());
    EXPECT_TRUE(backdrop.composed().isNull());
}

} // namespace
} // namespace sonorell::tests
