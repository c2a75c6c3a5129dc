#pragma once

#include "common/widgets/slider/shadow_image_cache.h"
#include "common/widgets/slider/slider_theme.h"

#include <utility>

namespace sonorell {

// The dark groove with soft shadows: the part before the thumb in the active colour (or the
// accent gradient), the part after it in the inactive colour, with cached blurred shadows.
class GradientSliderTrackShape : public SliderTrackShape {
public:
    // How far the shadow images reach beyond the track on each side.
    static constexpr double kShadowMargin = 6;

    // (round(track width), round(track height))
    using CacheKey = std::pair<int, int>;
    using Cache = ShadowImageCache<CacheKey>;

    explicit GradientSliderTrackShape(bool useGradient = true, bool wideMargins = false);

    bool useGradient() const { return m_useGradient; }
    bool wideMargins() const { return m_wideMargins; }

    QRectF getPreferredRect(QSizeF parentBox, const SliderTheme& theme, QPointF offset = {},
        bool isEnabled = true) const override;
    // Right to left mirrors the left-to-right drawing about the track's middle: the active part
    // is then the one right of the thumb.
    void paint(QPainter& canvas, QPointF offset, QSizeF parentBox, const SliderTheme& theme,
        double enableAnimation, Qt::LayoutDirection textDirection, QPointF thumbCenter) const override;

    // The track's shadows from the shared cache, built when absent.
    static Cache::Images shadowImages(const QRectF& track);
    static Cache& shadowCache();
    static double cornerRadius(const QRectF& track) { return track.height() / 2 + 1; }

private:
    static Cache::Images buildShadowImages(const QRectF& track);

    bool m_useGradient;
    bool m_wideMargins;
};

} // namespace sonorell
