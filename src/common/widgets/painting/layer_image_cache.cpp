#include "common/widgets/painting/layer_image_cache.h"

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

QImage clippedToOutline(const QImage& image, const QPainterPath& outline, qreal pixelRatio)
{
    // The raster engine clips without anti-aliasing: only what a smooth fill of the outline covers
    // passes, in its measure.
    QImage clipped(image.size(), QImage::Format_ARGB32_Premultiplied);
    clipped.setDevicePixelRatio(image.devicePixelRatio());
    clipped.fill(Qt::transparent);
    QPainter composer(&clipped);
    composer.setRenderHint(QPainter::Antialiasing);
    composer.scale(pixelRatio / image.devicePixelRatio(), pixelRatio / image.devicePixelRatio());
    composer.fillPath(outline, Qt::black);
    composer.resetTransform();
    composer.setCompositionMode(QPainter::CompositionMode_SourceIn);
    composer.drawImage(QPointF(0, 0), image);
    composer.end();
    return clipped;
}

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
    Layer layer = render(size, pixelRatio, outline, draw);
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
    QImage canvas(area.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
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
        canvas
            = clippedToOutline(canvas, outline.translated(-QPointF(area.topLeft()) / pixelRatio), pixelRatio);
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
