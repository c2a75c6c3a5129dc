/*
 * Turns drawings into images at device resolution and keeps them by key, so that painting the same
 * layer again only composes pixels. paintCachedLayer splits the painter's position into whole
 * pixels and a fraction; placedJob bakes the fraction and the opacity into the layer and its key,
 * and the whole pixels are added when the layer is drawn. On a miss, get has render draw the
 * layer. aheadJobs fills the same cache before a paint, which works only while cachedLayerJob
 * builds the same job as paintCachedLayer: a differing key would mean drawing the layer twice.
 */
#include "common/widgets/painting/layer_image_cache.h"

#include "common/widgets/painting/blur.h"
#include "common/widgets/painting/layer_pixels.h"
#include "common/widgets/painting/paint_memory.h"

#include <QDataStream>
#include <QIODevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace sonorell {

namespace {

// A device coordinate as whole pixels and 64ths of a pixel, as the rasteriser resolves it.
std::pair<qint64, int> splitPixel(double value)
{
    const qint64 sixtyFourths = std::llround(value * 64);
    // Rounds down for negative values too, so the remainder stays within 0 to 63: -0.25 is -16
    // 64ths, which gives whole -1 and remainder 48. Plain division would give 0 and -16.
    const qint64 whole = sixtyFourths >= 0 ? sixtyFourths / 64 : -((-sixtyFourths + 63) / 64);
    return { whole, static_cast<int>(sixtyFourths - whole * 64) };
}

} // namespace

qsizetype LayerImageCache::Layer::bytes() const
{
    // Flats add nothing here, so a layer made of flats alone counts 0 bytes; the callers that
    // insert it raise the cost to 1.
    qsizetype total = image.sizeInBytes();
    for (const Part& part : parts) {
        total += part.image.sizeInBytes();
    }
    return total;
}

void LayerImageCache::Layer::drawAt(QPainter& painter, QPointF at) const
{
    if (!image.isNull()) {
        painter.drawImage(at, image);
    }
    for (const Part& part : parts) {
        painter.drawImage(at + QPointF(part.offset), part.image);
    }
    // An opaque colour drawn over at full strength replaces what is there, as its pixels would:
    // a plain fill. Any other way blends it as an image of those pixels.
    const bool replaces
        = painter.opacity() >= 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    for (const Flat& flat : flats) {
        const QRectF box = QRectF(flat.rect).translated(at);
        if (replaces) {
            painter.fillRect(box, QColor::fromRgba(flat.colour));
        } else {
            QImage pixels(flat.rect.size(), QImage::Format_ARGB32_Premultiplied);
            // This fill writes the raw pixel value. That suits a premultiplied image because the
            // flats are opaque, where plain and premultiplied ARGB are the same number.
            pixels.fill(flat.colour);
            painter.drawImage(box.topLeft(), pixels);
        }
    }
}

QImage LayerImageCache::Layer::composed(QSize size) const
{
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    QPainter painter(&whole);
    drawAt(painter, QPointF(origin));
    return whole;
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
    const QByteArray& key, QSizeF size, qreal pixelRatio, const QPainterPath& outline, const QRectF& shown)
{
    QByteArray full;
    QDataStream stream(&full, QIODevice::WriteOnly);
    // Sizes that round to the same hundredth share an entry: widths 120 and 120.004 both give
    // 12000. The ratio and the outline go in unrounded, so the slightest difference there makes
    // another layer.
    stream << key << static_cast<qint64>(std::llround(size.width() * 100))
           << static_cast<qint64>(std::llround(size.height() * 100)) << pixelRatio << outline;
    if (!shown.isEmpty()) {
        stream << shown;
    }
    return full;
}

bool LayerImageCache::contains(
    const QByteArray& key, QSizeF size, qreal pixelRatio, const QPainterPath& outline, const QRectF& shown)
{
    const QByteArray full = fullKey(key, size, pixelRatio, outline, shown);
    settlePaintAhead(full, [&] { return m_layers.contains(full); });
    return m_layers.contains(full);
}

void LayerImageCache::clear()
{
    // Has to come before the clearing, or a layer still being drawn ahead could be put into the
    // cache afterwards.
    finishPaintAhead();
    m_layers.clear();
}

LayerImageCache::Layer LayerImageCache::get(const QByteArray& key, QSizeF size, qreal pixelRatio,
    const QPainterPath& outline, const std::function<void(QPainter&)>& draw, const QRectF& shown)
{
    const QByteArray full = fullKey(key, size, pixelRatio, outline, shown);
    // Looked up before settling, so a layer already kept never waits for drawing ahead.
    if (const Layer* found = m_layers.object(full)) {
        return *found;
    }
    // Being drawn ahead: wait for that drawing alone.
    settlePaintAhead(full, [&] { return m_layers.contains(full); });
    if (const Layer* found = m_layers.object(full)) {
        return *found;
    }
    ++m_drawCount;
    Layer layer;
    {
        // The layer keeps the blurred shapes drawn into it.
        const BlurredShapeCache::NotKeeping kept;
        layer = render(size, pixelRatio, outline, draw, shown);
    }
    // An empty layer still costs its entry.
    m_layers.insert(full, new Layer(layer), std::max<qsizetype>(layer.bytes(), 1));
    // The local copy is returned because the cache owns the inserted one, and deletes it at once
    // when its cost exceeds the limit.
    return layer;
}

LayerImageCache::Layer LayerImageCache::render(QSizeF size, qreal pixelRatio, const QPainterPath& outline,
    const std::function<void(QPainter&)>& draw, const QRectF& shown)
{
    // Only what the outline holds is kept and only what is shown can be seen, so only that part
    // of the size is drawn.
    const QRect whole(0, 0, static_cast<int>(std::ceil(size.width() * pixelRatio)),
        static_cast<int>(std::ceil(size.height() * pixelRatio)));
    QRect area = whole;
    for (const QRectF& bounds : { outline.isEmpty() ? QRectF() : outline.boundingRect(), shown }) {
        if (!bounds.isEmpty()) {
            // Rounds outwards so that partly covered edge pixels stay in: a left edge at 2.25 with
            // ratio 2 lies at 4.5 and becomes 4. Empty bounds set no limit, while an outline and a
            // shown box that do not meet leave an empty area and so an empty layer.
            area &= QRectF(bounds.topLeft() * pixelRatio, bounds.size() * pixelRatio).toAlignedRect();
        }
    }
    if (area.isEmpty()) {
        return {};
    }
    // Drawn on the scratch, then only the painted pixels are copied out to be kept.
    ScratchImage scratch(ScratchImage::Use::layerCanvas);
    QImage canvas = scratch.image(area.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        // The scale applies to the drawing first, so the shift is in device pixels: with ratio 2
        // and an area starting at 4, logical x 10 lands on canvas column 16.
        painter.translate(-area.topLeft());
        painter.scale(pixelRatio, pixelRatio);
        if (area != whole) {
            // Lets blurred shapes skip what is dropped.
            painter.setClipRect(
                QRectF(QPointF(area.topLeft()) / pixelRatio, QSizeF(area.size()) / pixelRatio));
        }
        draw(painter);
    }
    if (!outline.isEmpty()) {
        canvas = clippedToOutline(
            std::move(canvas), outline.translated(-QPointF(area.topLeft()) / pixelRatio), pixelRatio);
    }
    Layer layer = keptPixels(canvas);
    // keptPixels measures from the cropped canvas; adding the area's corner makes the origin count
    // from the layer's own corner again.
    layer.origin += area.topLeft();
    return layer;
}

bool isUprightScale(const QTransform& toDevice)
{
    // A half turn has no shear terms and still counts as a scale, with both factors negative; the
    // test for m11 > 0 is what rejects it, along with mirroring.
    return toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0 && toDevice.m11() == toDevice.m22();
}

std::optional<QRect> wholeDevicePixels(const QTransform& toDevice, const QRectF& box)
{
    if (!isUprightScale(toDevice)) {
        return std::nullopt;
    }
    const QRectF mapped = toDevice.mapRect(box);
    const QRect rounded = mapped.toRect();
    const auto near = [](qreal a, int b) { return std::abs(a - b) < 1e-9; };
    // At ratio 1.5 a box at 2 of width 4 maps to 3 and 6 and is accepted, while one at 1 maps to
    // 1.5 and is refused. The tolerance only absorbs floating-point error.
    if (!near(mapped.left(), rounded.left()) || !near(mapped.top(), rounded.top())
        || !near(mapped.width(), rounded.width()) || !near(mapped.height(), rounded.height())) {
        return std::nullopt;
    }
    return rounded;
}

void useDevicePixels(QPainter& painter)
{
    // The device transform is the world transform followed by the rest, so multiplying by the
    // inverse world leaves the rest. With a world scale of 3 on a device of ratio 2 the total is
    // 6, the rest 2, and the new world scale 0.5. The old world transform is lost, so callers save
    // the painter first.
    const QTransform beyondWorld = painter.worldTransform().inverted() * painter.deviceTransform();
    painter.setWorldTransform(beyondWorld.inverted());
}

void drawThroughPaintedRects(QPainter& painter, const std::function<void()>& draw)
{
    // Beyond this many, the calls would cost more than the slower blend.
    constexpr int kMostRects = 16;
    const QPaintEngine* engine = painter.paintEngine();
    const QRegion region = engine != nullptr ? engine->systemClip() : QRegion();
    const QTransform toDevice = painter.deviceTransform();
    if (region.rectCount() < 2 || region.rectCount() > kMostRects || !isUprightScale(toDevice)) {
        draw();
        return;
    }
    const QTransform toLogical = toDevice.inverted();
    // The rectangles of a region do not overlap, so translucent pixels are not blended twice. The
    // drawing must come out the same on each run, as it is repeated in full under a different
    // clip.
    for (const QRect& rect : region) {
        painter.save();
        painter.setClipRect(toLogical.mapRect(QRectF(rect)), Qt::IntersectClip);
        draw();
        painter.restore();
    }
}

namespace {

// Where a layer lands on the device: whole pixels, and the rest of a pixel the drawing is shifted
// by, in 64ths as the rasteriser resolves it; layers drawn at other shifts are other images.
struct Placement {
    qint64 wholeX = 0;
    qint64 wholeY = 0;
    int subX = 0;
    int subY = 0;
    qreal ratio = 1;

    // Takes m11 as the ratio for both axes, so the transform must have passed isUprightScale
    // first.
    explicit Placement(const QTransform& toDevice)
        : ratio(toDevice.m11())
    {
        std::tie(wholeX, subX) = splitPixel(toDevice.dx());
        std::tie(wholeY, subY) = splitPixel(toDevice.dy());
    }

    QPointF shift() const { return QPointF(subX / 64.0, subY / 64.0); }
};

LayerJob placedJob(const Placement& at, double opacity, const QByteArray& key, QSizeF size,
    const QPainterPath& outline, std::function<void(QPainter&)> draw, const QRectF& shown)
{
    const QPointF shift = at.shift();
    const qreal ratio = at.ratio;
    LayerJob job;
    job.key = key;
    if (!key.isEmpty()) {
        QDataStream stream(&job.key, QIODevice::Append);
        // Opacity is part of the key because it is drawn into the pixels, so a fade makes a new
        // layer for each value. An empty key is left empty, as that is how paintCachedLayer knows
        // not to keep the layer.
        stream << at.subX << at.subY << opacity;
    }
    // Makes room for the shifted drawing, which would otherwise lose its right and bottom edge. At
    // ratio 2 and a position of 10.5 pixels the shift is half a pixel, or 0.25 logical, so a width
    // of 40 becomes 40.25.
    job.size = size + QSizeF(shift.x() / ratio, shift.y() / ratio);
    job.pixelRatio = ratio;
    job.outline = outline.translated(shift / ratio);
    job.shown = shown.isEmpty() ? QRectF() : shown.translated(shift / ratio);
    job.draw = [shift, ratio, opacity, draw = std::move(draw)](QPainter& painter) {
        painter.translate(shift / ratio);
        painter.setOpacity(opacity);
        draw(painter);
    };
    return job;
}

} // namespace

std::vector<PaintAheadJob> LayerImageCache::aheadJobs(std::vector<LayerJob> jobs)
{
    struct Missing {
        QByteArray fullKey;
        LayerJob job;
        double area = 0;
    };
    // What an earlier run still draws is no longer missing once it is kept.
    finishPaintAhead();
    std::vector<Missing> missing;
    for (LayerJob& job : jobs) {
        QByteArray full = fullKey(job.key, job.size, job.pixelRatio, job.outline, job.shown);
        const bool listed = std::any_of(
            missing.begin(), missing.end(), [&](const Missing& other) { return other.fullKey == full; });
        if (!listed && !m_layers.contains(full)) {
            const QRectF bounds
                = job.outline.isEmpty() ? QRectF(QPointF(0, 0), job.size) : job.outline.boundingRect();
            // Logical area serves only as an estimate of the drawing cost, to put the largest
            // layers first.
            const QSizeF box = (job.shown.isEmpty() ? bounds : bounds & job.shown).size();
            missing.push_back({ std::move(full), std::move(job), box.width() * box.height() });
        }
    }
    std::stable_sort(
        missing.begin(), missing.end(), [](const Missing& a, const Missing& b) { return a.area > b.area; });
    std::vector<PaintAheadJob> ahead;
    ahead.reserve(missing.size());
    for (Missing& entry : missing) {
        // Both closures share this layer: the first fills it and touches nothing of the cache, so
        // it can run on another thread, and the second moves it into the cache. The second must
        // run after the first, and where the cache may be used.
        auto layer = std::make_shared<Layer>();
        auto job = std::make_shared<LayerJob>(std::move(entry.job));
        ahead.push_back({ [layer, job] {
                             *layer = render(job->size, job->pixelRatio, job->outline, job->draw, job->shown);
                         },
            [this, layer, key = entry.fullKey] {
                ++m_drawCount;
                // Measured before the move below empties the layer.
                const qsizetype cost = std::max<qsizetype>(layer->bytes(), 1);
                m_layers.insert(key, new Layer(std::move(*layer)), cost);
            },
            std::move(entry.fullKey) });
    }
    return ahead;
}

std::optional<LayerJob> cachedLayerJob(const QTransform& toDevice, double opacity, const QByteArray& key,
    QSizeF size, const QPainterPath& outline, std::function<void(QPainter&)> draw, const QRectF& shown)
{
    if (key.isEmpty() || !isUprightScale(toDevice)) {
        return std::nullopt;
    }
    // The drawing is moved into the job, which may outlive this call, so whatever it captures must
    // live as long.
    return placedJob(Placement(toDevice), opacity, key, size, outline, std::move(draw), shown);
}

void paintCachedLayer(QPainter& canvas, const QByteArray& key, QSizeF size, const QPainterPath& outline,
    const std::function<void(QPainter&)>& draw, const QRectF& shown)
{
    const QTransform toDevice = canvas.deviceTransform();
    // An empty key with an outline still goes on to the layer route, for the smooth edges.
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
    const Placement at(toDevice);
    // The drawing runs before this call returns: the job may hold it by reference.
    const LayerJob job = placedJob(
        at, canvas.opacity(), key, size, outline, [&draw](QPainter& painter) { draw(painter); }, shown);
    const LayerImageCache::Layer layer = key.isEmpty()
        // Nothing says when the drawing changes: clipped anew on every paint.
        ? LayerImageCache::render(job.size, job.pixelRatio, job.outline, job.draw, job.shown)
        : LayerImageCache::shared().get(job.key, job.size, job.pixelRatio, job.outline, job.draw, job.shown);
    if (layer.isEmpty()) {
        return;
    }
    canvas.save();
    // The opacity is already in the layer's pixels and would otherwise apply twice. Full opacity
    // also lets drawAt fill its flats directly when the composition mode is the default.
    canvas.setOpacity(1);
    useDevicePixels(canvas);
    // The fraction is already drawn into the layer, so only whole pixels are added and the image
    // is copied without resampling.
    const QPointF origin(
        static_cast<double>(at.wholeX + layer.origin.x()), static_cast<double>(at.wholeY + layer.origin.y()));
    drawThroughPaintedRects(canvas, [&] { layer.drawAt(canvas, origin); });
    canvas.restore();
}

} // namespace sonorell
