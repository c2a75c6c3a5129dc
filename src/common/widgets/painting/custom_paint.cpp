/*
 * Draws a widget's content through a replaceable painter object, by one of two routes that
 * paintEvent picks from m_complex. The plain route hands the drawing to paintCachedLayer, and
 * addLayerJobs can announce that same layer before the paint. The complex route keeps an image in
 * m_cached, already clipped to the outline. paintEvent checks that image against pixel size and
 * ratio alone, so a change of painter, exact size or outline has to drop it in the setter.
 */
#include "common/widgets/painting/custom_paint.h"

#include "common/widgets/painting/layer_image_cache.h"
#include "common/widgets/painting/layer_pixels.h"

#include <QPainter>

#include <cmath>
#include <typeinfo>
#include <utility>

namespace sonorell {

CustomPaint::CustomPaint(std::shared_ptr<const CustomPainter> painter, QWidget* parent)
    : QWidget(parent)
    , m_painter(std::move(painter))
{
}

void CustomPaint::setPainter(std::shared_ptr<const CustomPainter> painter)
{
    const std::shared_ptr<const CustomPainter> old = std::exchange(m_painter, std::move(painter));
    if (m_painter == old) {
        return;
    }
    // The order matters: typeid on a null pointer's target throws, and shouldRepaint expects a
    // painter of the same kind. When it answers false, the new painter is stored but the old image
    // stays.
    if (!m_painter || !old || typeid(*m_painter) != typeid(*old) || m_painter->shouldRepaint(*old)) {
        m_cached = QImage();
        update();
    }
}

void CustomPaint::setFixedPaintSize(QSizeF size)
{
    m_paintSize = size;
    setFixedSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
    // Going from a width of 100.4 to 100.6 leaves the widget 101 wide, so paintEvent would see no
    // new pixel size and keep the stale image.
    m_cached = QImage();
}

QSizeF CustomPaint::paintSize() const
{
    return m_paintSize.value_or(QSizeF(size()));
}

void CustomPaint::setComplex(bool complex)
{
    m_complex = complex;
    m_cached = QImage();
}

void CustomPaint::setClipOutline(const ClipOutline& outline)
{
    m_outline = outline;
    m_cached = QImage();
    update();
}

void CustomPaint::addLayerJobs(const QTransform& toDevice, std::vector<LayerJob>& jobs) const
{
    if (!m_painter || m_complex) {
        return;
    }
    const QSizeF size = paintSize();
    // The closure shares ownership of the painter, since it may run after setPainter has replaced
    // it. Opacity 1.0 matches the fresh painter in paintEvent, so both arrive at the same key.
    std::optional<LayerJob> job = cachedLayerJob(
        toDevice, 1.0, m_painter->layerKey(), size, m_outline.path,
        [painter = m_painter, size](QPainter& layer) { painter->paint(layer, size); }, m_outline.shown);
    if (job) {
        jobs.push_back(std::move(*job));
    }
}

void CustomPaint::paintEvent(QPaintEvent*)
{
    if (!m_painter) {
        return;
    }
    QPainter canvas(this);
    if (!m_complex) {
        const CustomPainter& painter = *m_painter;
        const QSizeF size = paintSize();
        paintCachedLayer(
            canvas, painter.layerKey(), size, m_outline.path,
            [&painter, size](QPainter& layer) { painter.paint(layer, size); }, m_outline.shown);
        return;
    }
    // The pixels the canvas really lands on: a widget rendered into a sharper image or under a
    // scale has a device of ratio 1, and an image made at that ratio shows blocky edges.
    const QTransform toDevice = canvas.deviceTransform();
    const qreal ratio = isUprightScale(toDevice) ? toDevice.m11() : canvas.device()->devicePixelRatio();
    const QSize pixels = size() * ratio;
    if (m_cached.size() != pixels || m_cached.devicePixelRatio() != ratio) {
        m_cached = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_cached.setDevicePixelRatio(ratio);
        m_cached.fill(Qt::transparent);
        QPainter imagePainter(&m_cached);
        m_painter->paint(imagePainter, paintSize());
        imagePainter.end();
        if (!m_outline.path.isEmpty()) {
            m_cached = clippedToOutline(std::move(m_cached), m_outline.path, ratio);
        }
    }
    canvas.drawImage(QPointF(0, 0), m_cached);
}

} // namespace sonorell
