#include "common/widgets/painting/row_fill.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sonorell {

namespace {

// From this many bytes on, the rows would only push what the next drawings need out of the
// caches: they are streamed to memory instead.
constexpr qint64 kStreamedBytes = 8 * 1024 * 1024;

bool isWholeNumber(qreal value)
{
    return std::abs(value - std::round(value)) < 1e-9;
}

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

void fillRow(quint32* row, int count, quint32 pixel, bool streamed)
{
#if defined(__SSE2__)
    if (streamed) {
        while (count > 0 && (reinterpret_cast<quintptr>(row) & 15) != 0) {
            *row++ = pixel;
            --count;
        }
        const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
        for (; count >= 4; count -= 4, row += 4) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(row), four);
        }
    }
#else
    (void)streamed;
#endif
    std::fill_n(row, count, pixel);
}

} // namespace

void fillOpaqueRows(QPainter& painter, const QRect& box, const QBrush& brush)
{
    QPaintEngine* engine = painter.paintEngine();
    const QTransform toDevice = painter.deviceTransform();
    const QRectF mapped = toDevice.mapRect(QRectF(box));
    QImage* image = nullptr;
    if (engine != nullptr && engine->type() == QPaintEngine::Raster && engine->paintDevice() != nullptr
        && engine->paintDevice()->devType() == QInternal::Image) {
        image = static_cast<QImage*>(engine->paintDevice());
    }
    const bool plain = image != nullptr && !box.isEmpty() && givesOpaqueRows(brush)
        && (image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB32)
        && !painter.hasClipping() && painter.opacity() == 1 && painter.brushOrigin().isNull()
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver
        && toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0 && toDevice.m22() > 0
        && isWholeNumber(mapped.left()) && isWholeNumber(mapped.top()) && isWholeNumber(mapped.right())
        && isWholeNumber(mapped.bottom());
    if (!plain) {
        painter.fillRect(box, brush);
        return;
    }
    const QRect onDevice = mapped.toRect() & image->rect();
    if (onDevice.isEmpty()) {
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
    const QRegion painted
        = engine->systemClip().isEmpty() ? QRegion(onDevice) : engine->systemClip() & onDevice;
    qint64 bytes = 0;
    for (const QRect& rect : painted) {
        bytes += qint64(rect.width()) * rect.height() * 4;
    }
    const bool streamed = bytes >= kStreamedBytes;
    // Not scanLine(): that would copy an image shared elsewhere, away from the engine's buffer.
    auto* bits = const_cast<uchar*>(image->constBits());
    const qsizetype stride = image->bytesPerLine();
    for (const QRect& rect : painted) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const quint32 pixel = reinterpret_cast<const quint32*>(column.constScanLine(y))[0];
            fillRow(
                reinterpret_cast<quint32*>(bits + y * stride) + rect.left(), rect.width(), pixel, streamed);
        }
    }
#if defined(__SSE2__)
    if (streamed) {
        _mm_sfence();
    }
#endif
}

} // namespace sonorell
