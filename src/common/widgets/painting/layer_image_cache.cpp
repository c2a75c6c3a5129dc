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

// The part of the image within the bounds. Where the bounds hold most of the image, the part
// shares the image's pixels instead of copying them: the pixels beyond would cost less than a
// second large image.
QImage croppedTo(QImage image, QRect bounds)
{
    if (bounds.isEmpty()) {
        return QImage();
    }
    if (bounds == image.rect()) {
        return image;
    }
    const qint64 kept = qint64(bounds.width()) * bounds.height();
    if (kept * 4 < qint64(image.width()) * image.height() * 3) {
        return image.copy(bounds);
    }
    auto* owner = new QImage(std::move(image));
    const uchar* first = owner->constScanLine(bounds.top()) + static_cast<ptrdiff_t>(bounds.left()) * 4;
    QImage part(
        first, bounds.width(), bounds.height(), owner->bytesPerLine(), owner->format(),
        [](void* info) { delete static_cast<QImage*>(info); }, owner);
    part.setDevicePixelRatio(owner->devicePixelRatio());
    return part;
}

} // namespace

QImage clippedToOutline(QImage image, const QPainterPath& outline, qreal pixelRatio)
{
    if (image.isNull()) {
        return image;
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    const qreal scale = pixelRatio / image.devicePixelRatio();
    QPainter composer(&image);
    composer.setRenderHint(QPainter::Antialiasing);
    composer.scale(scale, scale);
    // The raster engine clips without anti-aliasing: what lies outside a smooth fill of the
    // outline is erased by that fill's complement, in place. Under the odd-even rule a box around
    // everything added to the outline is that complement, its edges covering what the outline's
    // edges leave.
    if (outline.fillRule() == Qt::OddEvenFill) {
        const QRectF box = QRectF(QPointF(0, 0), QSizeF(image.size()) / pixelRatio)
                               .united(outline.boundingRect())
                               .adjusted(-1, -1, 1, 1);
        QPainterPath outside;
        outside.addRect(box);
        outside.addPath(outline);
        outside.setFillRule(Qt::OddEvenFill);
        composer.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        composer.fillPath(outside, Qt::black);
        composer.end();
        return image;
    }
    composer.end();
    QImage clipped(image.size(), QImage::Format_ARGB32_Premultiplied);
    clipped.setDevicePixelRatio(image.devicePixelRatio());
    clipped.fill(Qt::transparent);
    QPainter masked(&clipped);
    masked.setRenderHint(QPainter::Antialiasing);
    masked.scale(scale, scale);
    masked.fillPath(outline, Qt::black);
    masked.resetTransform();
    masked.setCompositionMode(QPainter::CompositionMode_SourceIn);
    masked.drawImage(QPointF(0, 0), image);
    masked.end();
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
        canvas = clippedToOutline(
            std::move(canvas), outline.translated(-QPointF(area.topLeft()) / pixelRatio), pixelRatio);
    }
    const QRect bounds = paintedBounds(canvas);
    return { croppedTo(std::move(canvas), bounds), bounds.topLeft() + area.topLeft() };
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
