#include "common/widgets/decoration/inset_box_decoration_painter.h"

#include "common/widgets/decoration/decoration_image_cache.h"
#include "common/widgets/painting/blur.h"
#include "common/widgets/painting/layer_image_cache.h"
#include "common/widgets/painting/layer_pixels.h"
#include "common/widgets/painting/linear_gradient.h"
#include "common/widgets/painting/paint_memory.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <limits>
#include <utility>
#include <memory>
#include <cmath>

namespace sonorell {

namespace {

// The x where the horizontal line at y crosses the outline's edges, leftmost and rightmost; an
// empty pair where it misses.
std::pair<double, double> chordAt(const QPolygonF& outline, double y)
{
    double left = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    for (qsizetype i = 0; i + 1 < outline.size(); ++i) {
        const QPointF a = outline[i];
        const QPointF b = outline[i + 1];
        if ((a.y() <= y && y <= b.y()) || (b.y() <= y && y <= a.y())) {
            const double x = a.y() == b.y() ? a.x() : a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            const double other = a.y() == b.y() ? b.x() : x;
            left = std::min({ left, x, other });
            right = std::max({ right, x, other });
        }
    }
    return left <= right ? std::pair(left, right) : std::pair(0.0, 0.0);
}

// The device pixels an opaque background fills whole, in bands of rows, kept clear of the smooth
// edge: what an outer shadow would draw there is painted over. Empty unless the background is
// one opaque colour. The outline, a rounded rectangle, is convex, so within a band of rows it
// is narrowest at the band's top or bottom.
QRegion coveredByBackground(const QPainter& canvas, const BoxDecoration& decoration, const RoundedRect& clip)
{
    if (decoration.gradient || !decoration.color || decoration.color->alpha() != 255
        || canvas.opacity() < 1) {
        return {};
    }
    // Well beyond the difference between this flattening of the curves and the rasteriser's.
    constexpr double kMargin = 2;
    constexpr int kBandRows = 8;
    const QPolygonF outline = clip.toPath().toFillPolygon(canvas.deviceTransform());
    const QRectF bounds = outline.boundingRect();
    QRegion covered;
    for (int top = static_cast<int>(std::ceil(bounds.top() + kMargin));
         top + kBandRows <= bounds.bottom() - kMargin; top += kBandRows) {
        const auto [topLeft, topRight] = chordAt(outline, top);
        const auto [bottomLeft, bottomRight] = chordAt(outline, top + kBandRows);
        const int from = static_cast<int>(std::ceil(std::max(topLeft, bottomLeft) + kMargin));
        const int to = static_cast<int>(std::floor(std::min(topRight, bottomRight) - kMargin));
        if (from < to) {
            covered += QRect(from, top, to - from, kBandRows);
        }
    }
    return covered;
}

bool hasInsetShadows(const BoxDecoration& decoration)
{
    return decoration.boxShadow
        && std::any_of(decoration.boxShadow->begin(), decoration.boxShadow->end(),
            [](const BoxShadow& shadow) { return shadow.inset; });
}

// `covered`: what the background paints over afterwards.
void paintOuterShadows(
    QPainter& canvas, const BoxDecoration& decoration, const RoundedRect& clip, const QRegion& covered)
{
    if (!decoration.boxShadow) {
        return;
    }
    for (const BoxShadow& shadow : *decoration.boxShadow) {
        if (!shadow.inset) {
            const RoundedRect shape = clip.shifted(shadow.offset).inflated(shadow.spreadRadius);
            fillPathBlurred(canvas, shape.toPath(), shadow.color, shadow.blurSigma(), covered);
        }
    }
}

void paintBackground(
    QPainter& canvas, const BoxDecoration& decoration, const QRectF& rect, const RoundedRect& clip)
{
    if (!decoration.color && !decoration.gradient) {
        return;
    }
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    if (decoration.gradient) {
        // The colour's opacity still applies to a gradient, as one paint carries both.
        if (decoration.color) {
            canvas.setOpacity(decoration.color->alphaF());
        }
        canvas.fillPath(clip.toPath(), QBrush(gradientForRect(*decoration.gradient, rect)));
    } else {
        canvas.fillPath(clip.toPath(), *decoration.color);
    }
    canvas.restore();
}

void paintInsetShadows(QPainter& canvas, const BoxDecoration& decoration, const RoundedRect& clip)
{
    if (!hasInsetShadows(decoration)) {
        return;
    }
    // The raster engine clips without anti-aliasing, so the shadows go to a layer that is then
    // masked by the anti-aliased outline.
    QImage layer(canvas.device()->width(), canvas.device()->height(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setTransform(canvas.worldTransform());
        layerPainter.setClipRect(clip.rect.adjusted(-1, -1, 1, 1));
        for (const BoxShadow& shadow : *decoration.boxShadow) {
            if (!shadow.inset) {
                continue;
            }
            const RoundedRect inner = clip.shifted(shadow.offset).deflated(shadow.spreadRadius);
            const double margin = 2 * shadow.blurRadius + 10;
            QPainterPath ring;
            ring.setFillRule(Qt::OddEvenFill);
            ring.addRect(clip.rect.adjusted(-margin, -margin, margin, margin));
            ring.addPath(inner.toPath());
            fillPathBlurred(layerPainter, ring, shadow.color, shadow.blurSigma());
        }
        layerPainter.setClipping(false);
        layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QImage mask(layer.size(), QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            QPainter maskPainter(&mask);
            maskPainter.setRenderHint(QPainter::Antialiasing);
            maskPainter.setTransform(canvas.worldTransform());
            maskPainter.fillPath(clip.toPath(), Qt::black);
        }
        layerPainter.resetTransform();
        layerPainter.drawImage(0, 0, mask);
    }
    canvas.save();
    canvas.resetTransform();
    canvas.drawImage(0, 0, layer);
    canvas.restore();
}

} // namespace

InsetBoxDecorationPainter::InsetBoxDecorationPainter(BoxDecoration decoration)
    : m_decoration(std::move(decoration))
{
}

DecorationImageCache::Entry InsetBoxDecorationPainter::render(
    const BoxDecoration& decoration, QSizeF size, double padding, qreal pixelRatio)
{
    const QSize pixels(static_cast<int>(std::ceil((size.width() + 2 * padding) * pixelRatio)),
        static_cast<int>(std::ceil((size.height() + 2 * padding) * pixelRatio)));
    // Drawn on the scratch, then only what is not one flat colour is copied out to be kept: a
    // large disc keeps its rim, and its inside is filled as it is drawn.
    ScratchImage scratch(ScratchImage::Use::layerCanvas);
    QImage image = scratch.image(pixels, QImage::Format_ARGB32_Premultiplied);
    QRegion flat;
    {
        QPainter canvas(&image);
        canvas.scale(pixelRatio, pixelRatio);
        const QRectF rect(QPointF(padding, padding), size);
        const RoundedRect clip = decoration.clipRoundedRect(rect);
        const QRegion covered = coveredByBackground(canvas, decoration, clip);
        // Without inset shadows, what the opaque background covers is its colour alone: it is
        // neither cleared nor drawn, and is kept as that colour.
        if (!hasInsetShadows(decoration)) {
            flat = flatBoxesWithin(covered & image.rect(), image.height());
        }
        const QRegion drawn = QRegion(image.rect()) - flat;
        for (const QRect& part : drawn) {
            for (int y = part.top(); y <= part.bottom(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                std::fill(line + part.left(), line + part.right() + 1, 0);
            }
        }
        if (!flat.isEmpty()) {
            canvas.resetTransform();
            canvas.setClipRegion(drawn);
            canvas.scale(pixelRatio, pixelRatio);
        }
        paintOuterShadows(canvas, decoration, clip, covered);
        paintBackground(canvas, decoration, rect, clip);
        paintInsetShadows(canvas, decoration, clip);
    }
    return { keptPixels(image, flat, flat.isEmpty() ? 0 : decoration.color->rgba()), pixels, padding };
}

std::optional<PaintAheadJob> InsetBoxDecorationPainter::aheadJob(QSizeF size) const
{
    if (size.width() <= 0 || size.height() <= 0 || holdsImageFor(size)) {
        return std::nullopt;
    }
    DecorationImageCache& cache = DecorationImageCache::shared();
    const DecorationImageCache::SizeKey key = DecorationImageCache::sizeKey(size);
    if (cache.find(m_decoration, key)) {
        return std::nullopt;
    }
    auto entry = std::make_shared<DecorationImageCache::Entry>();
    entry->padding = m_decoration.outerShadowPadding();
    return PaintAheadJob { [entry, decoration = m_decoration, size, ratio = cache.pixelRatio()] {
                              *entry = render(decoration, size, entry->padding, ratio);
                          },
        [entry, decoration = m_decoration, key] {
            DecorationImageCache& cache = DecorationImageCache::shared();
            if (!cache.find(decoration, key)) {
                cache.insert(decoration, key, *entry);
            }
        },
        DecorationImageCache::aheadKey(m_decoration, key) };
}

bool InsetBoxDecorationPainter::holdsImageFor(QSizeF size) const
{
    // Exact: a size that only shares the key still resolves, and finds the shared image.
    return m_size && m_size->width() == size.width() && m_size->height() == size.height();
}

void InsetBoxDecorationPainter::resolve(QSizeF size)
{
    m_padding = m_decoration.outerShadowPadding();
    DecorationImageCache& cache = DecorationImageCache::shared();
    const DecorationImageCache::SizeKey key = DecorationImageCache::sizeKey(size);
    std::optional<DecorationImageCache::Entry> entry = cache.find(m_decoration, key);
    if (!entry) {
        entry = render(m_decoration, size, m_padding, cache.pixelRatio());
        cache.insert(m_decoration, key, *entry);
    }
    m_rendered = *entry;
    m_whole = QImage();
    m_padding = entry->padding;
    m_size = size;
}

void InsetBoxDecorationPainter::paint(QPainter& canvas, QPointF offset, QSizeF size)
{
    if (size.width() <= 0 || size.height() <= 0) {
        return;
    }
    if (!holdsImageFor(size)) {
        resolve(size);
    }
    if (m_rendered.layer.isEmpty()) {
        return;
    }
    const QRectF target(offset.x() - m_padding, offset.y() - m_padding, size.width() + 2 * m_padding,
        size.height() + 2 * m_padding);
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Where each rendered pixel lands on one device pixel, the parts and the flat colour are drawn
    // there as they are; stretched, the whole image is.
    const std::optional<QRect> onDevice = wholeDevicePixels(canvas.deviceTransform(), target);
    if (onDevice && onDevice->size() == m_rendered.size) {
        useDevicePixels(canvas);
        drawThroughPaintedRects(canvas,
            [&] { m_rendered.layer.drawAt(canvas, QPointF(onDevice->topLeft() + m_rendered.layer.origin)); });
    } else {
        if (m_whole.isNull()) {
            m_whole = m_rendered.layer.composed(m_rendered.size);
        }
        drawThroughPaintedRects(canvas,
            [&] { canvas.drawImage(target, m_whole, QRectF(0, 0, m_whole.width(), m_whole.height())); });
    }
    canvas.restore();
}

} // namespace sonorell
