#include "common/widgets/painting/layer_image_cache.h"

#include "common/widgets/painting/blur.h"
#include "common/widgets/painting/pixel_runs.h"
#include "common/widgets/painting/short_edges.h"

#include <QDataStream>
#include <QIODevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace sonorell {

namespace {

// A device coordinate as whole pixels and 64ths of a pixel, as the rasteriser resolves it.
std::pair<qint64, int> splitPixel(double value)
{
    const qint64 sixtyFourths = std::llround(value * 64);
    const qint64 whole = sixtyFourths >= 0 ? sixtyFourths / 64 : -((-sixtyFourths + 63) / 64);
    return { whole, static_cast<int>(sixtyFourths - whole * 64) };
}

// From this many bytes on, kept pixels take their memory straight from the system.
constexpr size_t kMappedPaintBytes = 2 * 1024 * 1024;

#ifdef Q_OS_LINUX

constexpr std::uintptr_t kHugePageSize = 2 * 1024 * 1024;

// Memory of the length (whole pages) starting on a huge-page boundary, so that every whole 2 MiB
// of it can be a huge page; the rest stays in small pages. Null when the system refuses.
void* mapHugePageAligned(size_t length)
{
    const size_t reserved = length + kHugePageSize;
    void* mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const auto first = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (first + kHugePageSize - 1) & ~(kHugePageSize - 1);
    if (start > first) {
        munmap(mapped, start - first);
    }
    const std::uintptr_t end = start + length;
    if (first + reserved > end) {
        munmap(reinterpret_cast<void*>(end), first + reserved - end);
    }
    // Only advice: where the system keeps huge pages off, the memory works in small ones.
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

#endif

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

// Memory for pixels that are kept, freed with its last owner (see newPaintImage).
std::shared_ptr<uchar> newPaintMemory(size_t bytes)
{
#ifdef Q_OS_LINUX
    if (bytes >= kMappedPaintBytes) {
        const size_t length = (bytes + 4095) / 4096 * 4096;
        if (void* memory = mapHugePageAligned(length)) {
            return std::shared_ptr<uchar>(
                static_cast<uchar*>(memory), [length](uchar* start) { munmap(start, length); });
        }
    }
#endif
    return std::shared_ptr<uchar>(new uchar[bytes], std::default_delete<uchar[]>());
}

// An image over the memory from the offset on, keeping the memory alive while it or a copy lives.
QImage imageOverMemory(const std::shared_ptr<uchar>& memory, size_t offset, QSize size,
    qsizetype bytesPerLine, QImage::Format format)
{
    return QImage(
        memory.get() + offset, size.width(), size.height(), bytesPerLine, format,
        [](void* owner) { delete static_cast<std::shared_ptr<uchar>*>(owner); },
        new std::shared_ptr<uchar>(memory));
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

namespace {

// Lines laid out as QImage lays out its own.
qsizetype bytesPerLineOf(QSize size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    return ((qsizetype(size.width()) * depth + 31) / 32) * 4;
}

} // namespace

QImage newPaintImage(QSize size, QImage::Format format)
{
    if (size.isEmpty() || QImage::toPixelFormat(format).bitsPerPixel() <= 0) {
        return QImage(size, format);
    }
    const qsizetype bytesPerLine = bytesPerLineOf(size, format);
    if (static_cast<size_t>(bytesPerLine * size.height()) < kMappedPaintBytes) {
        return QImage(size, format);
    }
    return imageOverMemory(
        newPaintMemory(static_cast<size_t>(bytesPerLine * size.height())), 0, size, bytesPerLine, format);
}

struct ScratchImage::Block {
    std::shared_ptr<uchar> memory;
    size_t bytes = 0;
    bool held = false;
    // What the memory was last left holding (see leaveAs); empty when nothing is known of it.
    QByteArray leftAs;
    QSize leftSize;
    QImage::Format leftFormat = QImage::Format_Invalid;
};

ScratchImage::ScratchImage(Use use)
    : m_use(use)
{
}

ScratchImage::~ScratchImage()
{
    if (m_block != nullptr) {
        m_block->held = false;
    }
}

ScratchImage::Block& ScratchImage::block() const
{
    // One block per use and thread: layers are drawn ahead on several threads, and a layer's
    // drawing blurs shapes through masks of their own.
    thread_local std::array<Block, 3> blocks;
    return blocks[static_cast<size_t>(m_use)];
}

QImage ScratchImage::image(QSize size, QImage::Format format)
{
    Block& block = this->block();
    if (m_block != nullptr || block.held || size.isEmpty()) {
        return QImage(size, format);
    }
    const qsizetype bytesPerLine = bytesPerLineOf(size, format);
    const auto needed = static_cast<size_t>(bytesPerLine * size.height());
    if (block.bytes < needed) {
        block.memory.reset();
        // Masks grow a little at a time through a paint: the heap hands the next one back what the
        // last one freed, where memory straight from the system would be fresh pages each time.
        block.memory = m_use != Use::shadowMask
            ? newPaintMemory(needed)
            : std::shared_ptr<uchar>(new uchar[needed], std::default_delete<uchar[]>());
        block.bytes = needed;
    }
    block.held = true;
    block.leftAs.clear();
    block.leftSize = size;
    block.leftFormat = format;
    m_block = &block;
    return QImage(block.memory.get(), size.width(), size.height(), bytesPerLine, format);
}

QImage ScratchImage::imageLeftAs(const QByteArray& tag, QSize size, QImage::Format format)
{
    Block& block = this->block();
    if (m_block != nullptr || block.held || tag.isEmpty() || block.leftAs != tag || block.leftSize != size
        || block.leftFormat != format) {
        return QImage();
    }
    block.held = true;
    m_block = &block;
    return QImage(block.memory.get(), size.width(), size.height(), bytesPerLineOf(size, format), format);
}

void ScratchImage::leaveAs(const QByteArray& tag)
{
    if (m_block != nullptr) {
        m_block->leftAs = tag;
    }
}

qsizetype LayerImageCache::Layer::bytes() const
{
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
    finishPaintAhead();
    m_layers.clear();
}

LayerImageCache::Layer LayerImageCache::get(const QByteArray& key, QSizeF size, qreal pixelRatio,
    const QPainterPath& outline, const std::function<void(QPainter&)>& draw, const QRectF& shown)
{
    const QByteArray full = fullKey(key, size, pixelRatio, outline, shown);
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
    layer.origin += area.topLeft();
    return layer;
}

bool isUprightScale(const QTransform& toDevice)
{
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
    if (!near(mapped.left(), rounded.left()) || !near(mapped.top(), rounded.top())
        || !near(mapped.width(), rounded.width()) || !near(mapped.height(), rounded.height())) {
        return std::nullopt;
    }
    return rounded;
}

void useDevicePixels(QPainter& painter)
{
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
        stream << at.subX << at.subY << opacity;
    }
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

// Drawings started by paintAhead, kept as they end. Shared with the helpers: one that starts only
// after every drawing was taken (the pool busy with other work, an unpacking or a copy) finds
// nothing to do, and the paint never waits for it to start.
struct AheadRun {
    enum : int { kDrawing = 0, kDrawn = 1, kFailed = 2 };

    std::vector<PaintAheadJob> jobs;
    std::unique_ptr<std::atomic<int>[]> state;
    std::atomic<size_t> next { 0 };
    std::atomic<int> started { 0 };
    QSemaphore ended;
    // The caller's alone.
    std::vector<char> settled;
    size_t settledCount = 0;

    void work()
    {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            int outcome = kFailed;
            try {
                jobs[i].draw();
                outcome = kDrawn;
            } catch (...) {
                // Left undrawn: the paint draws it again where its error can be handled.
            }
            state[i].store(outcome, std::memory_order_release);
            ended.release();
        }
    }
};

// The run whose drawings are not all kept yet; UI thread only.
std::shared_ptr<AheadRun>& pendingRun()
{
    static std::shared_ptr<AheadRun> run;
    return run;
}

// Keeps every ended drawing not kept yet, in the jobs' order.
void keepEnded(AheadRun& run)
{
    for (size_t i = 0; i < run.jobs.size(); ++i) {
        if (run.settled[i] != 0) {
            continue;
        }
        const int state = run.state[i].load(std::memory_order_acquire);
        if (state == AheadRun::kDrawing) {
            continue;
        }
        run.settled[i] = 1;
        ++run.settledCount;
        if (state == AheadRun::kDrawn && run.jobs[i].keep) {
            run.jobs[i].keep();
        }
    }
}

bool waitsFor(const AheadRun& run, const QByteArray& key)
{
    if (key.isEmpty()) {
        return true;
    }
    for (size_t i = 0; i < run.jobs.size(); ++i) {
        if (run.settled[i] == 0 && run.jobs[i].key == key) {
            return true;
        }
    }
    return false;
}

} // namespace

void paintAhead(std::vector<PaintAheadJob> jobs)
{
    finishPaintAhead();
    if (jobs.empty()) {
        return;
    }
    const auto run = std::make_shared<AheadRun>();
    run->jobs = std::move(jobs);
    run->state = std::make_unique<std::atomic<int>[]>(run->jobs.size());
    run->settled.assign(run->jobs.size(), 0);
    // The raster engine hands a large fill's rows to the global pool and waits for them, unless it
    // already runs on one of that pool's threads. So the drawings run there, each filling on its
    // own thread, while this thread goes on painting what it has: handed on, its fills would queue
    // behind the drawings and pay for waking busy threads.
    QThreadPool& threads = *QThreadPool::globalInstance();
    const int helpers = std::min(threads.maxThreadCount(), static_cast<int>(run->jobs.size()));
    for (int i = 0; i < helpers; ++i) {
        threads.start([run] {
            ++run->started;
            run->work();
        });
    }
    pendingRun() = run;
}

void settlePaintAhead(const QByteArray& key, const std::function<bool()>& found)
{
    // A keep may ask its cache again; what it asks for is no drawing's to wait for.
    static bool settling = false;
    const std::shared_ptr<AheadRun> run = pendingRun();
    if (!run || settling) {
        return;
    }
    struct Settling {
        Settling() { settling = true; }
        ~Settling() { settling = false; }
        Settling(const Settling&) = delete;
        Settling& operator=(const Settling&) = delete;
    } const busy;
    keepEnded(*run);
    constexpr int kStartWaitMs = 2;
    while (run->settledCount < run->jobs.size() && waitsFor(*run, key) && !(found && found())) {
        if (!run->ended.tryAcquire(1, kStartWaitMs) && run->started == 0) {
            // No helper found a thread: this one draws what is left, keeping no blurred shape
            // twice, and waits for those still being drawn.
            const BlurredShapeCache::NotKeeping notKept;
            run->work();
        }
        keepEnded(*run);
    }
    if (run->settledCount == run->jobs.size() && pendingRun() == run) {
        pendingRun().reset();
    }
}

void finishPaintAhead()
{
    settlePaintAhead({}, {});
}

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
            const QSizeF box = (job.shown.isEmpty() ? bounds : bounds & job.shown).size();
            missing.push_back({ std::move(full), std::move(job), box.width() * box.height() });
        }
    }
    std::stable_sort(
        missing.begin(), missing.end(), [](const Missing& a, const Missing& b) { return a.area > b.area; });
    std::vector<PaintAheadJob> ahead;
    ahead.reserve(missing.size());
    for (Missing& entry : missing) {
        auto layer = std::make_shared<Layer>();
        auto job = std::make_shared<LayerJob>(std::move(entry.job));
        ahead.push_back({ [layer, job] {
                             *layer = render(job->size, job->pixelRatio, job->outline, job->draw, job->shown);
                         },
            [this, layer, key = entry.fullKey] {
                ++m_drawCount;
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
    return placedJob(Placement(toDevice), opacity, key, size, outline, std::move(draw), shown);
}

void paintCachedLayer(QPainter& canvas, const QByteArray& key, QSizeF size, const QPainterPath& outline,
    const std::function<void(QPainter&)>& draw, const QRectF& shown)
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
    canvas.setOpacity(1);
    useDevicePixels(canvas);
    const QPointF origin(
        static_cast<double>(at.wholeX + layer.origin.x()), static_cast<double>(at.wholeY + layer.origin.y()));
    drawThroughPaintedRects(canvas, [&] { layer.drawAt(canvas, origin); });
    canvas.restore();
}

} // namespace sonorell
