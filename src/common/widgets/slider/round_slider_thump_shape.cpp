/*
 * Paints the slider thumb in layers, taking the blurred parts from ready-made images. paintThumb
 * gets an outer and an inner picture from shadowImages, which has buildShadowImages render them
 * when the shared cache holds none for this radius and tint, and draws the discs and the ring
 * around them. Pictures and live drawing share one geometry: the thumb's centre lies kShadowExtent
 * radii in from the picture's top left corner.
 */
#include "common/widgets/slider/round_slider_thump_shape.h"

#include "common/constants/gradient_colors.h"
#include "common/constants/main_colors.h"
#include "common/extensions/color_extension.h"
#include "common/widgets/painting/blur.h"
#include "common/widgets/painting/linear_gradient.h"
#include "common/widgets/slider/slider_paint.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace sonorell {

namespace {

struct OuterShadow {
    QColor color;
    double blur;
    QPointF offset;
    bool inset;
};

struct InnerShadow {
    std::optional<QColor> color; // middle2 when absent
    double blur;
    QPointF offset;
    bool inset;
    int direct;
};

QPointF shifted(QPointF center, QPointF offset, bool inset)
{
    return inset ? center - offset : center + offset;
}

} // namespace

RoundSliderThumpShape::RoundSliderThumpShape(double enabledThumbRadius, std::optional<QColor> tint)
    : m_radius(enabledThumbRadius)
    , m_tint(std::move(tint))
{
}

qint64 RoundSliderThumpShape::tintKey() const
{
    // rgba() is unsigned, so a tint widens to 0 through 4294967295 and can never equal -1; even
    // opaque white stays distinct from no tint.
    return m_tint ? static_cast<qint64>(m_tint->rgba()) : -1;
}

QSizeF RoundSliderThumpShape::getPreferredSize(bool, bool) const
{
    return { 2 * m_radius, 2 * m_radius };
}

void RoundSliderThumpShape::paint(QPainter& canvas, QPointF center, const SliderTheme& theme) const
{
    paintThumb(canvas, center, theme.thumbColor);
}

void RoundSliderThumpShape::paintThumb(QPainter& canvas, QPointF center, const QColor& thumbColor) const
{
    // Held by value, so the pair stays valid if the cache drops its entry; QImage shares its
    // pixels, which keeps the copy cheap.
    const Cache::Images images = shadowImages();
    const double extent = kShadowExtent * m_radius;
    const QPointF corner = center - QPointF(extent, extent);
    canvas.drawImage(corner, images.outer);
    drawGradientInnerCircle(canvas, center, thumbColor, 1);
    // The order matters: the inner shadows fall on the full disc, and the smaller disc then covers
    // their middle.
    canvas.drawImage(corner, images.inner);
    drawGradientInnerCircle(canvas, center, thumbColor, 0.53);

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(QPen(MainColors::middle1, kRingWidth));
    canvas.setBrush(Qt::NoBrush);
    // At radius 10 the stroke is centred on 9.4 and 5 wide, so it runs from 6.9 to 11.9 and covers
    // the edge of the full disc.
    canvas.drawEllipse(center, m_radius * kRingRadiusFactor, m_radius * kRingRadiusFactor);
    canvas.restore();
}

void RoundSliderThumpShape::drawGradientInnerCircle(
    QPainter& canvas, QPointF center, const QColor& thumbColor, double percentage) const
{
    // The gradient runs a little past the disc's right edge, so the disc never shows the full
    // second accent colour.
    const QRectF shaderRect(center.x() - m_radius, 0, m_radius * 2.4, 1);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setOpacity(canvas.opacity() * thumbColor.alphaF());
    // percentage shrinks the disc but not shaderRect, so both discs have the same gradient colour
    // at the same place.
    canvas.fillPath(circlePath(center, m_radius * percentage),
        QBrush(gradientForRect(GradientColors::gradientAccent, shaderRect)));
    canvas.restore();
}

RoundSliderThumpShape::Cache& RoundSliderThumpShape::shadowCache()
{
    static Cache cache;
    return cache;
}

RoundSliderThumpShape::Cache::Images RoundSliderThumpShape::shadowImages() const
{
    // The key has to cover whatever buildShadowImages reads from this object; a member used there
    // but missing here would give one thumb another's shadows.
    return shadowCache().get({ m_radius, tintKey() }, [this] { return buildShadowImages(); });
}

RoundSliderThumpShape::Cache::Images RoundSliderThumpShape::buildShadowImages() const
{
    const double extent = kShadowExtent * m_radius;
    const int side = static_cast<int>(std::round(2 * extent));
    // Left unrounded to match the corner in paintThumb, although side is rounded: radius 10.1 puts
    // the centre at 30.3 in an image 61 wide.
    const QPointF center(extent, extent);
    const QColor deep(17, 16, 18);
    const QColor pale(67, 66, 74);
    const QColor soft(0x33111012);
    const OuterShadow outerShadows[] = {
        { withOpacity(deep, 0.9), 5, { 2, 2 }, false },
        { withOpacity(pale, 0.9), 3, { -2, -2 }, false },
        { soft, 4, { 2, -2 }, false },
        { soft, 4, { -2, 2 }, false },
        { withOpacity(deep, 0.5), 2, { -1, -1 }, true },
        { withOpacity(pale, 0.3), 2, { 1, 1 }, true },
    };
    const QColor tinted = m_tint ? withOpacity(*m_tint, 0.2) : QColor(0x33322351);
    const InnerShadow innerShadows[] = {
        { std::nullopt, 2, { -1, -1 }, true, -1 },
        { tinted, 3, { 1, 1 }, true, 2 },
        { tinted, 2, { 1, -1 }, true, 1 },
        { tinted, 2, { -1, 1 }, true, 3 },
    };

    Cache::Images images;
    images.outer = renderShadowImage({ side, side }, [&](QPainter& painter) {
        for (const OuterShadow& s : outerShadows) {
            // At radius 10 the first shadow is a disc of 15 moved by 2, so it reaches 17 of the 30
            // available and leaves 13 for its blurred edge.
            fillPathBlurred(painter, circlePath(shifted(center, s.offset, s.inset), m_radius + s.blur),
                s.color, blurSigma(s.blur));
        }
    });
    const double halfDiscRadius = m_radius * 0.8;
    images.inner = renderShadowImage({ side, side }, [&](QPainter& painter) {
        for (const InnerShadow& s : innerShadows) {
            fillPathBlurred(painter,
                halfDiscPath(shifted(center, s.offset, s.inset), halfDiscRadius, s.direct),
                s.color.value_or(MainColors::middle2), blurSigma(s.blur));
        }
    });
    return images;
}

} // namespace sonorell
