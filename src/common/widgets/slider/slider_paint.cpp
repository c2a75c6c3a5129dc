#include "common/widgets/slider/slider_paint.h"

#include <QCache>
#include <QPainter>

#include <cmath>

namespace sonorell {

namespace {

// The source image, the scale in 1/1024 and the corner's place within a device pixel in 1/256.
struct ScaledImageKey {
    qint64 image;
    int scale;
    int x;
    int y;
    bool operator==(const ScaledImageKey&) const = default;
    friend size_t qHash(const ScaledImageKey& key, size_t seed = 0)
    {
        return qHashMulti(seed, key.image, key.scale, key.x, key.y);
    }
};

QCache<ScaledImageKey, QImage>& scaledImages()
{
    // A track's two shadow images at 2560 px and ratio 2 take about 2.5 MB.
    static QCache<ScaledImageKey, QImage> cache(16 * 1024 * 1024);
    return cache;
}

} // namespace

QPainterPath circlePath(QPointF center, double radius)
{
    QPainterPath path;
    path.addEllipse(center, radius, radius);
    return path;
}

QPainterPath halfDiscPath(QPointF center, double radius, int direct)
{
    // Qt counts arc angles in degrees counter-clockwise on screen.
    const QRectF bounds(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path(center);
    path.arcTo(bounds, -45.0 * direct, -180.0);
    path.closeSubpath();
    return path;
}

QImage renderShadowImage(QSize size, const std::function<void(QPainter&)>& draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

void drawImageScaledOnce(QPainter& painter, QPointF corner, const QImage& image)
{
    const QTransform& transform = painter.deviceTransform();
    const double scale = transform.m11();
    // Only a plain upscale whose copy can be placed on whole device pixels; a mirrored, rotated or
    // 1:1 paint draws as it is.
    if (image.isNull() || transform.type() != QTransform::TxScale || scale <= 1 || transform.m22() != scale
        || image.devicePixelRatio() != 1) {
        painter.drawImage(corner, image);
        return;
    }
    const QPointF device = transform.map(corner);
    const QPointF whole(std::floor(device.x()), std::floor(device.y()));
    const QPointF within = device - whole;
    const ScaledImageKey key { image.cacheKey(), static_cast<int>(std::lround(scale * 1024)),
        static_cast<int>(std::lround(within.x() * 256)), static_cast<int>(std::lround(within.y() * 256)) };
    const QImage* scaled = scaledImages().object(key);
    if (scaled == nullptr) {
        // Scaled as the painter would scale it, with the same place within a device pixel: the
        // copy holds the very pixels the direct paint blends.
        QImage copy(static_cast<int>(std::ceil(within.x() + image.width() * scale)) + 1,
            static_cast<int>(std::ceil(within.y() + image.height() * scale)) + 1,
            QImage::Format_ARGB32_Premultiplied);
        copy.fill(Qt::transparent);
        {
            QPainter scaler(&copy);
            scaler.setRenderHints(painter.renderHints());
            scaler.setTransform(QTransform(scale, 0, 0, scale, within.x(), within.y()));
            scaler.drawImage(QPointF(0, 0), image);
        }
        copy.setDevicePixelRatio(scale);
        auto* made = new QImage(std::move(copy));
        if (!scaledImages().insert(key, made, made->sizeInBytes())) {
            // Larger than the whole bound: not kept, and insert has deleted it.
            painter.drawImage(corner, image);
            return;
        }
        scaled = made;
    }
    const QPointF at = transform.inverted().map(whole);
    painter.drawImage(at, *scaled);
}

ScaledImageCacheUse scaledImageCacheUse()
{
    return { scaledImages().count(), scaledImages().totalCost() };
}

void clearScaledImageCache()
{
    scaledImages().clear();
}

} // namespace sonorell
