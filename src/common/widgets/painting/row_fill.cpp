#include "common/widgets/painting/row_fill.h"

#include "common/widgets/painting/layer_image_cache.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sonorell {

namespace {

// Below this many bytes the engine's own fill serves as well: the rows would stay in the caches
// for the drawings that follow. From here on they are streamed past them to memory.
constexpr qint64 kStreamedBytes = 8 * 1024 * 1024;

bool givesOpaqueRows(const QBrush& brush)
{
    if (brush.style() == Qt::SolidPattern) {
        return brush.color().alpha() == 255;
    }
    if (brush.style() != Qt::LinearGradientPattern || !brush.transform().isIdentity()) {
        return false;
    }
    const auto* gradient = static_cast<const QLinearGradient*>(brush.gradient());
    if (gradient->start().x() != gradient->finalStop().x() || gradient->spread() != QGradient::PadSpread) {
        return false;
    }
    const QGradientStops stops = gradient->stops();
    return std::all_of(
        stops.begin(), stops.end(), [](const QGradientStop& stop) { return stop.second.alpha() == 255; });
}

void streamRow(quint32* row, int count, quint32 pixel)
{
#if defined(__SSE2__)
    while (count > 0 && (reinterpret_cast<quintptr>(row) & 15) != 0) {
        *row++ = pixel;
        --count;
    }
    const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
    for (; count >= 4; count -= 4, row += 4) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(row), four);
    }
#endif
    std::fill_n(row, count, pixel);
}

// Rows of one box written as one piece of work.
struct RowPiece {
    int left;
    int top;
    int width;
    int rows;
};
constexpr int kRowsPerPiece = 64;
// Beyond this many threads writing at once, memory is no faster.
constexpr int kMostHelpers = 3;

// Runs work(0) to work(count - 1) on this thread and on free threads of the pool, and returns
// when all have run. A helper that starts late finds nothing left and is not waited for: a pool
// busy with other work leaves it all to this thread.
void shareOut(int count, const std::function<void(int)>& work)
{
    struct Shared {
        std::atomic<int> next { 0 };
        QSemaphore ended;
        const std::function<void(int)>* work = nullptr;
        int count = 0;

        // Takes pieces until none is left; how many it ran.
        int run()
        {
            int ran = 0;
            for (int i = next++; i < count; i = next++) {
                (*work)(i);
                ++ran;
            }
            return ran;
        }
    };
    const auto shared = std::make_shared<Shared>();
    shared->work = &work;
    shared->count = count;
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int helpers = std::min({ kMostHelpers, pool.maxThreadCount() - 1, count - 1 });
    for (int i = 0; i < helpers; ++i) {
        pool.start([shared] {
            const int ran = shared->run();
            if (ran > 0) {
                shared->ended.release(ran);
            }
        });
    }
    const int ranHere = shared->run();
    // Every piece was taken: wait for those taken by helpers.
    shared->ended.acquire(count - ranHere);
}

} // namespace

void fillOpaqueRows(QPainter& painter, const QRect& box, const QBrush& brush)
{
    QPaintEngine* engine = painter.paintEngine();
    const QTransform toDevice = painter.deviceTransform();
    QImage* image = nullptr;
    if (engine != nullptr && engine->type() == QPaintEngine::Raster && engine->paintDevice() != nullptr
        && engine->paintDevice()->devType() == QInternal::Image) {
        image = static_cast<QImage*>(engine->paintDevice());
    }
    const std::optional<QRect> mapped = wholeDevicePixels(toDevice, box);
    const bool plain = image != nullptr && mapped && !box.isEmpty() && givesOpaqueRows(brush)
        && (image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB32)
        && !painter.hasClipping() && painter.opacity() == 1 && painter.brushOrigin().isNull()
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    const QRect onDevice = plain ? *mapped & image->rect() : QRect();
    const QRegion painted = !plain       ? QRegion()
        : engine->systemClip().isEmpty() ? QRegion(onDevice)
                                         : engine->systemClip() & onDevice;
    qint64 bytes = 0;
    for (const QRect& rect : painted) {
        bytes += qint64(rect.width()) * rect.height() * 4;
    }
    if (bytes < kStreamedBytes) {
        painter.fillRect(box, brush);
        return;
    }
    // The colour of each row as the raster engine works it out itself, on a column of one pixel
    // at the box's left and on the same rows: shifted rows could round a colour the other way.
    QImage column(1, onDevice.bottom() + 1, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter rows(&column);
        rows.setTransform(toDevice * QTransform::fromTranslate(-onDevice.left(), 0));
        rows.fillRect(box, brush);
    }
    // Not scanLine(): that would copy an image shared elsewhere, away from the engine's buffer.
    auto* bits = const_cast<uchar*>(image->constBits());
    const qsizetype stride = image->bytesPerLine();
    // One core alone does not reach the memory's speed: the rows are shared out in pieces among
    // this thread and whichever of the pool's threads are free.
    std::vector<RowPiece> pieces;
    for (const QRect& rect : painted) {
        for (int top = rect.top(); top <= rect.bottom(); top += kRowsPerPiece) {
            pieces.push_back(
                { rect.left(), top, rect.width(), std::min(kRowsPerPiece, rect.bottom() + 1 - top) });
        }
    }
    shareOut(static_cast<int>(pieces.size()), [&](int index) {
        const RowPiece& piece = pieces[static_cast<size_t>(index)];
        for (int y = piece.top; y < piece.top + piece.rows; ++y) {
            const quint32 pixel = reinterpret_cast<const quint32*>(column.constScanLine(y))[0];
            streamRow(reinterpret_cast<quint32*>(bits + y * stride) + piece.left, piece.width, pixel);
        }
#if defined(__SSE2__)
        // Streamed stores are seen by other threads only once fenced.
        _mm_sfence();
#endif
    });
}

} // namespace sonorell
