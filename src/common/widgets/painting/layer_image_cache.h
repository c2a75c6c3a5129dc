#pragma once

#include "common/widgets/painting/paint_ahead.h"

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
