// Scratch pixel memory for images drawn only while a layer or shadow is drawn: each comes
// transparent though its memory held another drawing, and only a few buffers stay kept.
#include "common/widgets/painting/scratch_image.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

TEST(ScratchImage, ComesTransparentOnReusedMemoryAndKeepsFewBuffers)
{
    {
        ScratchImage first(QSize(64, 48));
        first.image().fill(Qt::red);
    }
    // Smaller, then larger than the buffer the red drawing left behind.
    for (const QSize size : { QSize(32, 32), QSize(100, 80) }) {
        ScratchImage next(size);
        const QImage& image = next.image();
        ASSERT_EQ(image.size(), size);
        ASSERT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                ASSERT_EQ(image.pixel(x, y), 0u) << size.width() << " " << x << "," << y;
            }
        }
        // Drawable: a painter reaches the scratch memory.
        QPainter(&next.image()).fillRect(QRect(0, 0, 4, 4), Qt::blue);
        EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(Qt::blue));
    }

    // Many sizes at once, as nested layers and shadows of a window resized through many sizes
    // ask: the kept buffers stay few, and none larger than the largest asked for.
    for (int side = 10; side <= 400; side += 10) {
        ScratchImage a(QSize(side, side));
        ScratchImage b(QSize(side / 2 + 1, side));
        ScratchImage c(QSize(side, 3));
    }
    EXPECT_LE(ScratchImage::keptBytes(), static_cast<qsizetype>(ScratchImage::kMostKept) * 400 * 400 * 4);
    // One larger than the largest kept takes none of the kept buffers and goes back to the
    // system at once.
    const qsizetype before = ScratchImage::keptBytes();
    {
        ScratchImage huge(QSize(4097, 4097));
    }
    EXPECT_EQ(ScratchImage::keptBytes(), before);
}

} // namespace
} // namespace sonorell::tests
