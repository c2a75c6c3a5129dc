#include "common/widgets/painting/layer_pixels.h"

#include "common/widgets/painting/paint_memory.h"
#include "common/widgets/painting/pixel_runs.h"
#include "common/widgets/painting/short_edges.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace sonorell {

namespace {

// The premultiplied pixel scaled by share / 255 in every channel, rounded as the raster engine
// rounds it.
QRgb scaledBy(QRgb pixel, uint share)
{
    uint redBlue = (pixel & 0xff00ff) * share;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint alphaGreen = ((pixel >> 8) & 0xff00ff) * share;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

// Layers smaller than this many pixels are kept whole: bands would save little.
constexpr qint64 kLeastBandedPixels = 256 * 256;

// A flat box narrower than this many pixels is kept in the parts: its two cuts would cost more
// than it saves.
constexpr int kLeastFlatColumns = 128;

// The widest run of one opaque colour in the band's rows [top, bottom], within columns
// [left, right]: found on the middle row, then narrowed to what every row holds. Empty where
// none is as wide as kLeastFlatColumns.
LayerImageCache::Flat flatIn(const QImage& canvas, int top, int bottom, int left, int right)
{
    const auto* middle = reinterpret_cast<const QRgb*>(canvas.constScanLine((top + bottom) / 2));
    int from = 0;
    int to = 0;
    for (int x = left; x <= right;) {
        const int end = PixelRuns<QRgb>::end(middle, x + 1, right + 1, middle[x]);
        if (qAlpha(middle[x]) == 255 && end - x > to - from) {
            from = x;
            to = end;
        }
        x = end;
    }
    if (to - from < kLeastFlatColumns) {
        return {};
    }
    const QRgb colour = middle[from];
    for (int y = top; y <= bottom && to - from >= kLeastFlatColumns; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        const int centre = (from + to) / 2;
        if (line[centre] != colour) {
            return {};
        }
        from = PixelRuns<QRgb>::start(line, from, centre, colour);
        to = PixelRuns<QRgb>::end(line, centre, to, colour);
    }
    if (to - from < kLeastFlatColumns) {
        return {};
    }
    return { QRect(from, top, to - from, bottom - top + 1), colour };
}

} // namespace

std::pair<int, int> heldInEveryRow(const QRegion& region, int top, int bottom)
{
    int from = INT_MIN;
    int to = INT_MAX;
    int coveredTo = top;
    for (auto rect = region.begin(); rect != region.end() && coveredTo < bottom;) {
        const int bandTop = rect->top();
        const int bandBottom = rect->bottom() + 1;
        int bestFrom = 0;
        int bestTo = 0;
        for (; rect != region.end() && rect->top() == bandTop; ++rect) {
            const int a = std::max(from, rect->left());
            const int b = std::min(to, rect->right() + 1);
            if (b - a > bestTo - bestFrom) {
                bestFrom = a;
                bestTo = b;
            }
        }
        if (bandBottom <= coveredTo) {
            continue;
        }
        if (bandTop > coveredTo || bestFrom >= bestTo) {
            return {};
        }
        from = bestFrom;
        to = bestTo;
        coveredTo = bandBottom;
    }
    return coveredTo >= bottom ? std::pair(from, to) : std::pair(0, 0);
}

QRegion flatBoxesWithin(const QRegion& region, int height)
{
    QRegion boxes;
    for (int top = 0; top < height; top += LayerImageCache::kBandRows) {
        const int bottom = std::min(height, top + LayerImageCache::kBandRows);
        const auto [from, to] = heldInEveryRow(region, top, bottom);
        if (to - from >= kLeastFlatColumns) {
            boxes += QRect(from, top, to - from, bottom - top);
        }
    }
    return boxes;
}

LayerImageCache::Layer keptPixels(const QImage& canvas, const QRegion& flat, QRgb flatColour)
{
    struct Band {
        int left = INT_MAX;
        int right = -1;
        int top = -1;
        int bottom = -1;
        LayerImageCache::Flat flat;
    };
    constexpr int kRows = LayerImageCache::kBandRows;
    const int width = canvas.width();
    const int height = canvas.height();
    std::vector<Band> bands(static_cast<size_t>((height + kRows - 1) / kRows));
    QRect bounds;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        const int first = PixelRuns<QRgb>::end(line, 0, width, 0);
        if (first == width) {
            continue;
        }
        const int last = PixelRuns<QRgb>::start(line, first, width, 0) - 1;
        Band& band = bands[static_cast<size_t>(y / kRows)];
        band.left = std::min(band.left, first);
        band.right = std::max(band.right, last);
        band.top = band.top < 0 ? y : band.top;
        band.bottom = y;
        bounds |= QRect(QPoint(first, y), QPoint(last, y));
    }
    if (bounds.isEmpty()) {
        return {};
    }
    qint64 banded = 0;
    bool anyFlat = false;
    for (Band& band : bands) {
        if (band.bottom < 0) {
            continue;
        }
        banded += qint64(band.right - band.left + 1) * (band.bottom - band.top + 1);
        if (!flat.isEmpty()) {
            auto [from, to] = heldInEveryRow(flat, band.top, band.bottom + 1);
            from = std::max(from, band.left);
            to = std::min(to, band.right + 1);
            if (to - from >= kLeastFlatColumns) {
                band.flat = { QRect(from, band.top, to - from, band.bottom - band.top + 1), flatColour };
            }
        } else if (band.right - band.left + 1 >= kLeastFlatColumns) {
            // A band with a row left empty holds no box across all its rows.
            band.flat = flatIn(canvas, band.top, band.bottom, band.left, band.right);
        }
        anyFlat = anyFlat || !band.flat.rect.isEmpty();
    }
    const qint64 whole = qint64(bounds.width()) * bounds.height();
    const auto copyRows = [&](QImage& into, QPoint from) {
        const size_t lineBytes = static_cast<size_t>(into.width()) * 4;
        for (int y = 0; y < into.height(); ++y) {
            std::memcpy(into.scanLine(y),
                canvas.constScanLine(from.y() + y) + static_cast<ptrdiff_t>(from.x()) * 4, lineBytes);
        }
    };
    LayerImageCache::Layer layer;
    layer.origin = bounds.topLeft();
    if (!anyFlat && (whole < kLeastBandedPixels || banded * 4 >= whole * 3)) {
        layer.image = newPaintImage(bounds.size(), canvas.format());
        copyRows(layer.image, bounds.topLeft());
        return layer;
    }
    // Each band's painted columns, less its flat box: one piece, or the two on either side.
    std::vector<QRect> pieces;
    for (const Band& band : bands) {
        if (band.bottom < 0) {
            continue;
        }
        const QRect columns(QPoint(band.left, band.top), QPoint(band.right, band.bottom));
        if (band.flat.rect.isEmpty()) {
            pieces.push_back(columns);
            continue;
        }
        const QRect box = band.flat.rect;
        pieces.push_back(QRect(QPoint(band.left, band.top), QPoint(box.left() - 1, band.bottom)));
        pieces.push_back(QRect(QPoint(box.right() + 1, band.top), QPoint(band.right, band.bottom)));
        layer.flats.append({ box.translated(-bounds.topLeft()), band.flat.colour });
    }
    std::erase_if(pieces, [](const QRect& piece) { return piece.isEmpty(); });
    size_t bytes = 0;
    for (const QRect& piece : pieces) {
        bytes += static_cast<size_t>(piece.width()) * 4 * static_cast<size_t>(piece.height());
    }
    const std::shared_ptr<uchar> memory = newPaintMemory(std::max<size_t>(bytes, 4));
    size_t offset = 0;
    for (const QRect& piece : pieces) {
        QImage part
            = imageOverMemory(memory, offset, piece.size(), qsizetype(piece.width()) * 4, canvas.format());
        copyRows(part, piece.topLeft());
        offset += static_cast<size_t>(piece.width()) * 4 * static_cast<size_t>(piece.height());
        layer.parts.append({ part, piece.topLeft() - bounds.topLeft() });
    }
    return layer;
}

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
        fillPathQuickly(composer, outside, Qt::black);
        composer.end();
        return image;
    }
    composer.end();
    // In place: the outline's smooth coverage, one byte a pixel, and each pixel scaled by it as
    // the raster engine scales a source kept within a mask (CompositionMode_SourceIn).
    ScratchImage scratch(ScratchImage::Use::outlineCoverage);
    QImage coverage = scratch.image(image.size(), QImage::Format_Alpha8);
    coverage.fill(0);
    {
        QPainter masked(&coverage);
        masked.setRenderHint(QPainter::Antialiasing);
        masked.scale(scale, scale);
        fillPathQuickly(masked, outline, Qt::black);
    }
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* kept = coverage.constScanLine(y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width;) {
            const uchar share = kept[x];
            const int end = PixelRuns<uchar>::end(kept, x + 1, width, share);
            if (share == 0) {
                std::fill(line + x, line + end, 0);
            } else if (share < 255) {
                for (int i = x; i < end; ++i) {
                    line[i] = scaledBy(line[i], share);
                }
            }
            x = end;
        }
    }
    return image;
}

} // namespace sonorell
