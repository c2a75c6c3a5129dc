#pragma once

#include "common/widgets/decoration/box_decoration.h"
#include "common/widgets/decoration/decoration_image_cache.h"
#include "common/widgets/painting/layer_image_cache.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace sonorell {

// Draws one decoration: renders it (outer shadows, background, inset shadows) once per size key
// into an image at the screen's pixel ratio, held by the shared cache, and afterwards only draws
// that image.
class InsetBoxDecorationPainter {
public:
    explicit InsetBoxDecorationPainter(BoxDecoration decoration);

    // Draws the decoration for the box of the size at offset; a box of zero or negative width or
    // height draws nothing.
    void paint(QPainter& canvas, QPointF offset, QSizeF size);

    const BoxDecoration& decoration() const { return m_decoration; }
    // 0 until the first paint.
    double padding() const { return m_padding; }
    // Empty until the first paint.
    const LayerImageCache::Layer& layer() const { return m_rendered.layer; }
    // The device pixels the rendered decoration spans, padding included; empty until the first
    // paint.
    QSize imageSize() const { return m_rendered.size; }

    // The job rendering ahead, on another thread, the image a paint for a box of the size would
    // render itself; none where that paint only draws an image at hand.
    std::optional<PaintAheadJob> aheadJob(QSizeF size) const;

    // Renders the decoration for a box of the size, at the pixel ratio, with the padding around
    // the box.
    static DecorationImageCache::Entry render(
        const BoxDecoration& decoration, QSizeF size, double padding, qreal pixelRatio);

private:
    bool holdsImageFor(QSizeF size) const;
    void resolve(QSizeF size);

    BoxDecoration m_decoration;
    DecorationImageCache::Entry m_rendered;
    // The rendered decoration as one image, made the first time it is drawn stretched.
    QImage m_whole;
    std::optional<QSizeF> m_size;
    double m_padding = 0;
};

} // namespace sonorell
