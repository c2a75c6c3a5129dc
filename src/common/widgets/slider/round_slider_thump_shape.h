#pragma once

#include "common/widgets/slider/shadow_image_cache.h"
#include "common/widgets/slider/slider_theme.h"

#include <QColor>

#include <optional>
#include <utility>

namespace sonorell {

// The round thumb raised out of the groove: cached blurred shadows around two accent-gradient
// discs and a dark ring.
class RoundSliderThumpShape : public SliderThumbShape {
public:
    static constexpr double kDefaultRadius = 10;
    // The shadow images reach three radii from the centre on each side.
    static constexpr double kShadowExtent = 3;
    // The dark ring is stroked this wide on a circle of this share of the radius.
    static constexpr double kRingWidth = 5;
    static constexpr double kRingRadiusFactor = 0.94;

    // (thumb radius, tint as ARGB or -1 without a tint)
    using CacheKey = std::pair<double, qint64>;
    using Cache = ShadowImageCache<CacheKey>;

    explicit RoundSliderThumpShape(
        double enabledThumbRadius = kDefaultRadius, std::optional<QColor> tint = std::nullopt);

    double enabledThumbRadius() const { return m_radius; }
    // How far the painted thumb reaches from its centre, shadows aside: the outer edge of its
    // ring, a little beyond the radius.
    double drawnRadius() const { return m_radius * kRingRadiusFactor + kRingWidth / 2; }
    const std::optional<QColor>& tint() const { return m_tint; }
    qint64 tintKey() const;

    // Twice the radius whatever the state.
    QSizeF getPreferredSize(bool isEnabled = true, bool isDiscrete = false) const override;
    void paint(QPainter& canvas, QPointF center, const SliderTheme& theme) const override;
    // The thumb at center; the discs' gradient takes the thumb colour's opacity.
    void paintThumb(QPainter& canvas, QPointF center, const QColor& thumbColor) const;

    // The outer and inner shadows of this thumb from the shared cache, built when absent.
    Cache::Images shadowImages() const;
    static Cache& shadowCache();

private:
    Cache::Images buildShadowImages() const;
    void drawGradientInnerCircle(
        QPainter& canvas, QPointF center, const QColor& thumbColor, double percentage) const;

    double m_radius;
    std::optional<QColor> m_tint;
};

} // namespace sonorell
