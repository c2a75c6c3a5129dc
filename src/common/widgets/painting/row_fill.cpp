#include "common/widgets/painting/row_fill.h"

#include "common/widgets/painting/layer_image_cache.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <optional>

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
    for (const QRect& rect : painted) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const quint32 pixel = reinterpret_cast<const quint32*>(column.constScanLine(y))[0];
            streamRow(reinterpret_cast<quint32*>(bits + y * stride) + rect.left(), rect.width(), pixel);
        }
    }
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

} // namespace sonorell
