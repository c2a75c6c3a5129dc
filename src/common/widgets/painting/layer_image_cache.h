#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QRegion>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace sonorell {

// Drawing a paint can do ahead on another thread: `draw` runs there and touches only what it holds
// and read-only state; `keep` then runs on the UI thread and keeps what it drew, under `key` in
// its cache when it has one.
struct PaintAheadJob {
    std::function<void()> draw;
    std::function<void()> keep;
    QByteArray key;
};

// Starts the drawings at once on the pool's threads and returns: a container about to show many
// new images (a wheel's first paint, a new size) paints on while they are drawn, and each of its
// parts waits only for its own drawing, not for all in turn. Largest first is best. The keeps run
// here, each once: when a cache is asked for what a drawing is to keep, when another run starts,
// and at finishPaintAhead. A drawing that throws keeps nothing; the paint then draws it again
// where its error can be handled. Should no helper find a thread (the pool busy with other work),
// this thread draws them itself when it first waits, keeping no blurred shape of theirs in that
// cache. UI thread only.
void paintAhead(std::vector<PaintAheadJob> jobs);

// Keeps the ended drawings of the run paintAhead started and, while `found` says no (or is
// empty), waits for the one keeping under `key` (any of them, with an empty key). Caches call
// it before drawing what they miss. UI thread only.
void settlePaintAhead(const QByteArray& key, const std::function<bool()>& found);

// Waits for every drawing paintAhead started and keeps them.
void finishPaintAhead();

// A layer a widget's next paint will ask the cache for, with everything its drawing needs held by
// value, so that it can be drawn ahead of the paint and on another thread.
struct LayerJob {
    QByteArray key;
    QSizeF size;
    qreal pixelRatio = 1;
    QPainterPath outline;
    std::function<void(QPainter&)> draw;
    // All of the layer that can show, where something opaque covers the rest; empty: all of it.
    QRectF shown;
};

// The process-wide cache of painted layers that do not change between frames (sector faces with
// their blurred shadows, the wheel's centre, labels), so that a repaint only composes images.
// Keyed by what the layer's painter draws (its own key: kind, geometry, colours, blur), the size
// in hundredths of a logical pixel and the device pixel ratio; each image is cropped to its
// painted pixels. Bounded by bytes, least recently used first out: a window resized through many
// sizes leaves at most the bound behind. UI thread only.
class LayerImageCache {
public:
    static constexpr qsizetype kDefaultByteLimit = 96 * 1024 * 1024;

    // The painted pixels and where their top left lies, in device pixels from the layer's origin.
    // A layer that fills little of its bounds (a pie slice, a ring) is kept instead as bands of
    // rows, each cut to its painted columns: `image` is then null and `parts` hold the bands, each
    // at its offset from `origin`. Whatever they leave out is fully transparent.
    struct Part {
        QImage image;
        QPoint offset;
    };
    // A box of rows filled with one opaque colour, kept as that colour alone.
    struct Flat {
        QRect rect;
        QRgb colour = 0;
    };
    struct Layer {
        QImage image;
        QPoint origin;
        QList<Part> parts;
        // Boxes (offsets from `origin`) the parts leave out because one opaque colour fills them:
        // the flat inside of a disc or a slice costs no memory and is filled as it is drawn.
        QList<Flat> flats;

        bool isEmpty() const { return image.isNull() && parts.isEmpty() && flats.isEmpty(); }
        qsizetype bytes() const;
        // Draws the layer with its origin at the point, in the painter's current coordinates,
        // where one unit is one of the layer's pixels.
        void drawAt(QPainter& painter, QPointF at) const;
        // The layer drawn whole into a transparent image of the size, its origin where it lies.
        QImage composed(QSize size) const;
    };
    // Rows per band of a layer kept in parts.
    static constexpr int kBandRows = 64;

    static LayerImageCache& shared();

    // The layer under the key, drawn by `draw` (logical coordinates, size as given) and kept when
    // absent. With an outline, only what lies inside it is kept, with smooth edges; with a shown
    // box, only what lies in that box is drawn (the rest stays transparent). A layer larger than
    // the whole bound is handed out but not kept.
    Layer get(const QByteArray& key, QSizeF size, qreal pixelRatio, const QPainterPath& outline,
        const std::function<void(QPainter&)>& draw, const QRectF& shown = QRectF());

    // Whether the layer is kept, once a drawing ahead of it ended.
    bool contains(const QByteArray& key, QSizeF size, qreal pixelRatio, const QPainterPath& outline,
        const QRectF& shown = QRectF());
    qsizetype count() const { return m_layers.count(); }
    qsizetype bytes() const { return m_layers.totalCost(); }
    qsizetype byteLimit() const { return m_layers.maxCost(); }
    void setByteLimit(qsizetype bytes) { m_layers.setMaxCost(bytes); }
    void clear();

    // The jobs drawing ahead the layers not kept yet (each once, largest first) and keeping them;
    // run them with paintAhead.
    std::vector<PaintAheadJob> aheadJobs(std::vector<LayerJob> jobs);

    // Draws a layer without keeping it.
    static Layer render(QSizeF size, qreal pixelRatio, const QPainterPath& outline,
        const std::function<void(QPainter&)>& draw, const QRectF& shown = QRectF());

    // How many layers were drawn since the process started: a repaint that draws none composed
    // only cached images.
    qint64 drawCount() const { return m_drawCount; }

private:
    LayerImageCache();

    static QByteArray fullKey(const QByteArray& key, QSizeF size, qreal pixelRatio,
        const QPainterPath& outline, const QRectF& shown);

    QCache<QByteArray, Layer> m_layers;
    qint64 m_drawCount = 0;
};

// The painted pixels of a canvas (premultiplied ARGB) in memory of their own, with the origin
// relative to the canvas: the painted bounds as one image, or bands of rows cut to their painted
// columns, with any wide box of one opaque colour kept as that colour alone. Where the drawing
// says which pixels hold one opaque colour (`flat`, canvas pixels, in `flatColour`), the boxes
// are taken from it, unread; otherwise they are looked for.
LayerImageCache::Layer keptPixels(const QImage& canvas, const QRegion& flat = QRegion(), QRgb flatColour = 0);

// The boxes keptPixels keeps as one colour where the region (canvas pixels of that colour) holds
// them: one per band of rows, as wide as the region is in every row of the band.
QRegion flatBoxesWithin(const QRegion& region, int height);

// The columns [first, second) the region holds in every row of [top, bottom); an empty pair when
// it misses a row. Where a band of the region holds several rectangles, the widest overlap counts.
std::pair<int, int> heldInEveryRow(const QRegion& region, int top, int bottom);

// A new image of the size and format for drawing into and keeping, its pixels not yet set. On a
// first paint the memory of kept images is fresh, and the system hands it out page by page as it
// is first touched, which can cost more than the drawing itself: a large image takes its memory
// straight from the system, in huge pages where the system offers them (one fault per 2 MiB
// instead of one per 4 KiB). Short-lived images are better left to the heap, which reuses memory.
QImage newPaintImage(QSize size, QImage::Format format);

// An image drawn on, used and dropped (a layer's canvas before its painted part is kept, a
// shadow's mask) over memory this thread keeps for that use and hands out again, so that it costs
// no fresh pages. Held while this lives: the memory goes to one image at a time, and an image
// wanted meanwhile for the same use gets memory of its own.
class ScratchImage {
public:
    enum class Use { layerCanvas, shadowMask, outlineCoverage };

    explicit ScratchImage(Use use);
    ~ScratchImage();
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;

    // An image of the size and format, its pixels not yet set; valid while this lives.
    QImage image(QSize size, QImage::Format format);

    // The image this use's memory was last left holding under the tag (see leaveAs), its pixels as
    // they were left, when nothing has used the memory since; null otherwise. Held as image() is.
    // A drawing that repeats a shape (two shadows of one outline) then draws it once.
    QImage imageLeftAs(const QByteArray& tag, QSize size, QImage::Format format);
    // Says that the image held now is finished and what it holds, so that imageLeftAs can hand it
    // out again; its pixels must not change after this.
    void leaveAs(const QByteArray& tag);

private:
    struct Block;
    Block& block() const;
    Block* m_block = nullptr;
    const Use m_use;
};

// The image (pixels at the ratio) with only what lies inside the outline (logical coordinates)
// left, with smooth edges; an image handed over is clipped in place.
QImage clippedToOutline(QImage image, const QPainterPath& outline, qreal pixelRatio);

// Whether the transform to the device only scales, equally in x and y, and keeps the drawing upright:
// then its scale is the ratio of logical to device pixels.
bool isUprightScale(const QTransform& toDevice);

// Where the box (logical) lands on the device, when the transform is an upright scale and the box
// covers whole device pixels there: what can be copied or written one to one.
std::optional<QRect> wholeDevicePixels(const QTransform& toDevice, const QRectF& box);

// Sets the painter's world transform so that one unit is one device pixel: undoes the world
// transform and whatever lies beyond it (the pixel ratio, the offset of a widget rendered into
// another's painter), for drawing images pixel for pixel.
void useDevicePixels(QPainter& painter);

// Runs the drawing once for each rectangle of the region being painted (a widget's update
// region), clipped to it, or once where the region is one rectangle. The raster engine blends an
// image through a clip of several rectangles at about half its speed through one, and a partial
// repaint (a tap on the wheel) is mostly such blends. Every pixel is still drawn once.
void drawThroughPaintedRects(QPainter& painter, const std::function<void()>& draw);

// The job of a layer paintCachedLayer would draw through the cache for a painter with this
// transform to the device and opacity; none where it would not use the cache.
std::optional<LayerJob> cachedLayerJob(const QTransform& toDevice, double opacity, const QByteArray& key,
    QSizeF size, const QPainterPath& outline, std::function<void(QPainter&)> draw,
    const QRectF& shown = QRectF());

// A widget that paints through the shared layer cache and can say ahead what its next paint
// needs, given the transform its painter will have to the device.
class ILayerSource {
public:
    virtual ~ILayerSource() = default;

    virtual void addLayerJobs(const QTransform& toDevice, std::vector<LayerJob>& jobs) const = 0;
};

// Paints a layer through the shared cache where the painter's transform does not turn or stretch
// it (a widget's own painting); elsewhere draws it directly, clipped to the outline when one is
// given. An empty key is never cached: without an outline it draws directly. A shown box (see
// LayerImageCache::get) only spares drawing what is covered anyway.
void paintCachedLayer(QPainter& canvas, const QByteArray& key, QSizeF size, const QPainterPath& outline,
    const std::function<void(QPainter&)>& draw, const QRectF& shown = QRectF());

} // namespace sonorell
