#pragma once

#include "common/widgets/painting/custom_painter.h"
#include "common/widgets/painting/i_outline_clipped.h"
#include "common/widgets/painting/layer_image_cache.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

namespace sonorell {

// A widget whose content a painter draws. A complex painting is kept as an image and redrawn
// only for a new size or a painter that asks to repaint; a painter with a layer key is drawn
// through the shared layer cache, so its drawing is made once per key, size and pixel ratio.
class CustomPaint : public QWidget, public IOutlineClipped, public ILayerSource {
    Q_OBJECT

public:
    explicit CustomPaint(std::shared_ptr<const CustomPainter> painter, QWidget* parent = nullptr);

    const CustomPainter* painter() const { return m_painter.get(); }
    // Repaints unless the new painter is of the old one's kind and says its drawing is the same.
    void setPainter(std::shared_ptr<const CustomPainter> painter);

    // Fixes the widget at the size rounded up and hands the painter the exact size.
    void setFixedPaintSize(QSizeF size);
    QSizeF paintSize() const;

    bool isComplex() const { return m_complex; }
    void setComplex(bool complex);

    void setClipOutline(const ClipOutline& outline) override;
    void addLayerJobs(const QTransform& toDevice, std::vector<LayerJob>& jobs) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const CustomPainter> m_painter;
    std::optional<QSizeF> m_paintSize;
    bool m_complex = false;
    ClipOutline m_outline;
    QImage m_cached;
};

} // namespace sonorell
