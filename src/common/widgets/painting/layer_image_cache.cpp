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

// Subpixel offsets count in 64ths of a device pixel, as the rasteriser resolves them.
int subpixel(double value)
{
    return static_cast<int>(std::lround((value - std::floor(value)) * 64)) % 64;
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
    Layer layer { bounds.isEmpty() ? QImage() : canvas.copy(bounds), bounds.topLeft() + area.topLeft() };
    // An empty layer still costs its entry.
    m_layers.insert(full, new Layer(layer), std::max<qsizetype>(layer.image.sizeInBytes(), 1));
    return layer;
}

void paintCachedLayer(QPainter& canvas, const QByteArray& key, QSizeF size, const QPainterPath& outline,
    const std::function<void(QPainter&)>& draw)
{
    const QTransform toDevice = canvas.deviceTransform();
    const bool upright
        = toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0 && toDevice.m11() == toDevice.m22();
    if (key.isEmpty() || !upright) {
        canvas.save();
        if (!outline.isEmpty()) {
            canvas.setClipPath(outline, Qt::IntersectClip);
        }
        draw(canvas);
        canvas.restore();
        return;
    }
    const qreal ratio = toDevice.m11();
    const QPointF at(toDevice.dx(), toDevice.dy());
    const int subX = subpixel(at.x());
    const int subY = subpixel(at.y());
    const QPointF shift(subX / 64.0, subY / 64.0);
    const double opacity = canvas.opacity();

    QByteArray layerKey = key;
    {
        QDataStream stream(&layerKey, QIODevice::Append);
        stream << subX << subY << opacity;
    }
    const LayerImageCache::Layer layer
        = LayerImageCache::shared().get(layerKey, size + QSizeF(shift.x() / ratio, shift.y() / ratio), ratio,
            outline.translated(shift / ratio), [&](QPainter& painter) {
                painter.translate(shift / ratio);
                painter.setOpacity(opacity);
                draw(painter);
            });
    if (layer.image.isNull()) {
        return;
    }
    canvas.save();
    canvas.setOpacity(1);
    // Device pixels: undo the world transform and whatever lies beyond it (the pixel ratio, the
    // offset of a widget rendered into another's painter).
    const QTransform beyondWorld = canvas.worldTransform().inverted() * toDevice;
    canvas.setWorldTransform(beyondWorld.inverted());
    canvas.drawImage(
        QPointF(std::floor(at.x()) + layer.origin.x(), std::floor(at.y()) + layer.origin.y()), layer.image);
    canvas.restore();
}

} // namespace sonorell
