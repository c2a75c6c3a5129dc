#include "common/widgets/painting/layer_image_cache.h"

#include "common/widgets/painting/scratch_image.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace sonorell {

namespace {

// The smallest rectangle holding every pixel that is not fully transparent.
QRect paintedBounds(const QImage& image)
{
    int top = image.height();
    int bottom = -1;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && qAlpha(line[first]) == 0) {
            ++first;
        }
        if (first == image.width()) {
            continue;
        }
        int last = image.width() - 1;
        while (qAlpha(line[last]) == 0) {
            --last;
        }
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A device coordinate as whole pixels and 64ths of a pixel, as the rasteriser resolves it.
std::pair<qint64, int> splitPixel(double value)
{
    const qint64 sixtyFourths = std::llround(value * 64);
    const qint64 whole = sixtyFourths >= 0 ? sixtyFourths / 64 : -((-sixtyFourths + 63) / 64);
    return { whole, static_cast<int>(sixtyFourths - whole * 64) };
}

} // namespace

void clipToOutline(QImage& image, const QPainterPath& outline, qreal pixelRatio)
{
    // The raster engine clips without anti-aliasing: only what a smooth fill of the outline covers
    // passes, in its measure. The coverage is drawn on scratch memory and the image scaled by it in
    // place: no second image of the layer's size is made and composed.
    ScratchImage scratch(image.size());
    QImage& coverage = scratch.image();
    coverage.setDevicePixelRatio(image.devicePixelRatio());
    {
        QPainter composer(&coverage);
        composer.setRenderHint(QPainter::Antialiasing);
        composer.scale(pixelRatio / image.devicePixelRatio(), pixelRatio / image.devicePixelRatio());
        composer.fillPath(outline, Qt::black);
    }
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* cover = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint c = qAlpha(cover[x]);
            if (c == 255) {
                continue;
            }
            // As the composition "source in" rounds a premultiplied pixel times a coverage.
            const auto scaled = [c](uint channel) {
                const uint t = channel * c;
                return (t + (t >> 8) + 0x80) >> 8;
            };
            const QRgb pixel = line[x];
            line[x] = c == 0 || pixel == 0
                ? 0
                : qRgba(static_cast<int>(scaled(qRed(pixel))), static_cast<int>(scaled(qGreen(pixel))),
                    static_cast<int>(scaled(qBlue(pixel))), static_cast<int>(scaled(qAlpha(pixel))));
        }
    }
}

QImage clippedToOutline(const QImage& image, const QPainterPath& outline, qreal pixelRatio)
{
    QImage clipped = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    clipToOutline(clipped, outline, pixelRatio);
    return clipped;
}

int LayerImageCache::s_rendering = 0;

LayerImageCache::LayerImageCache()
    : m_layers(kDefaultByteLimit)
{
}

LayerImageCache& LayerImageCache::shared()
{
    static LayerImageCache cache;
    return cache;
}

QByteArray LayerImageCache::fullKey(
    const QByteArray& key, QSizeF size, qreal pixelRatio, const QPainterPath& outline)
{
    QByteArray full;
    QDataStream stream(&full, QIODevice::WriteOnly);
    stream << key << static_cast<qint64>(std::llround(size.width() * 100))
           << static_cast<qint64>(std::llround(size.height() * 100)) << pixelRatio << outline;
    return full;
}

bool LayerImageCache::contains(
    const QByteArray& key, QSizeF size, qreal pixelRatio, const QPainterPath& outline) const
{
    return m_layers.contains(fullKey(key, size, pixelRatio, outline));
}

LayerImageCache::Layer LayerImageCache::get(const QByteArray& key, QSizeF size, qreal pixelRatio,
    const QPainterPath& outline, const std::function<void(QPainter&)>& draw)
{
    const QByteArray full = fullKey(key, size, pixelRatio, outline);
    if (const Layer* found = m_layers.object(full)) {
        return *found;
    }
    ++m_drawCount;
    ++s_rendering;
    Layer layer = render(size, pixelRatio, outline, draw);
    --s_rendering;
    // An empty layer still costs its entry.
    m_layers.insert(full, new Layer(layer), std::max<qsizetype>(layer.image.sizeInBytes(), 1));
    return layer;
}

LayerImageCache::Layer LayerImageCache::render(
    QSizeF size, qreal pixelRatio, const QPainterPath& outline, const std::function<void(QPainter&)>& draw)
{
    // Only what the outline holds is kept, so only that part of the size is drawn.
    QRect area(0, 0, static_cast<int>(std::ceil(size.width() * pixelRatio)),
        static_cast<int>(std::ceil(size.height() * pixelRatio)));
    if (!outline.isEmpty()) {
        const QRectF bounds = outline.boundingRect();
        area &= QRectF(bounds.topLeft() * pixelRatio, bounds.size() * pixelRatio).toAlignedRect();
    }
    // Drawn on scratch memory; only the painted pixels are copied out to be kept.
    ScratchImage scratch(area.size());
    QImage& canvas = scratch.image();
    if (!area.isEmpty()) {
        QPainter painter(&canvas);
        painter.translate(-area.topLeft());
        painter.scale(pixelRatio, pixelRatio);
        if (!outline.isEmpty()) {
            // Lets blurred shapes skip what the outline drops.
            painter.setClipRect(
                QRectF(QPointF(area.topLeft()) / pixelRatio, QSizeF(area.size()) / pixelRatio));
        }
        draw(painter);
    }
    if (!outline.isEmpty() && !area.isEmpty()) {
        clipToOutline(canvas, outline.translated(-QPointF(area.topLeft()) / pixelRatio), pixelRatio);
    }
    const QRect bounds = paintedBounds(canvas);
    return { bounds.isEmpty() ? QImage() : canvas.copy(bounds), bounds.topLeft() + area.topLeft() };
}

bool isUprightScale(const QTransform& toDevice)
{
    return toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0 && toDevice.m11() == toDevice.m22();
}

void paintCachedLayer(QPainter& canvas, const QByteArray& key, QSizeF size, const QPainterPath& outline,
    const std::function<void(QPainter&)>& draw)
{
    const QTransform toDevice = canvas.deviceTransform();
    if ((key.isEmpty() && outline.isEmpty()) || !isUprightScale(toDevice)) {
        canvas.save();
        // Turned or stretched drawings are rare enough to clip without smooth edges.
        if (!outline.isEmpty()) {
            canvas.setClipPath(outline, Qt::IntersectClip);
        }
        draw(canvas);
        canvas.restore();
        return;
    }
    const qreal ratio = toDevice.m11();
    const auto [wholeX, subX] = splitPixel(toDevice.dx());
    const auto [wholeY, subY] = splitPixel(toDevice.dy());
    const QPointF shift(subX / 64.0, subY / 64.0);
    const double opacity = canvas.opacity();
    const auto drawShifted = [&](QPainter& painter) {
        painter.translate(shift / ratio);
        painter.setOpacity(opacity);
        draw(painter);
    };
    const QSizeF shiftedSize = size + QSizeF(shift.x() / ratio, shift.y() / ratio);
    const QPainterPath shiftedOutline = outline.translated(shift / ratio);

    LayerImageCache::Layer layer;
    if (key.isEmpty()) {
        // Nothing says when the drawing changes: clipped anew on every paint.
        layer = LayerImageCache::render(shiftedSize, ratio, shiftedOutline, drawShifted);
    } else {
        QByteArray layerKey = key;
        QDataStream stream(&layerKey, QIODevice::Append);
        stream << subX << subY << opacity;
        layer = LayerImageCache::shared().get(layerKey, shiftedSize, ratio, shiftedOutline, drawShifted);
    }
    if (layer.image.isNull()) {
        return;
    }
    canvas.save();
    canvas.setOpacity(1);
    // Device pixels: undo the world transform and whatever lies beyond it (the pixel ratio, the
    // offset of a widget rendered into another's painter).
    const QTransform beyondWorld = canvas.worldTransform().inverted() * toDevice;
    canvas.setWorldTransform(beyondWorld.inverted());
    canvas.drawImage(QPointF(static_cast<double>(wholeX + layer.origin.x()),
                         static_cast<double>(wholeY + layer.origin.y())),
        layer.image);
    canvas.restore();
}

} // namespace sonorell
