/*
 * Draws a slider's groove in two parts that meet at the thumb, with blurred shadows beneath and
 * above the inactive part. Painting takes the track from getPreferredRect, mirrors the canvas for
 * right-to-left text, then lays down outer shadows, inactive part, inner shadows and active part,
 * in that order. The shadow images come from a cache shared by all instances and depend on the
 * track's size alone, not on theme, thumb or animation.
 */
#include "common/widgets/slider/gradient_slider_track_shape.h"

#include "common/constants/gradient_colors.h"
#include "common/extensions/color_extension.h"
#include "common/widgets/decoration/rounded_rect.h"
#include "common/widgets/painting/blur.h"
#include "common/widgets/painting/linear_gradient.h"
#include "common/widgets/slider/slider_paint.h"

#include <QPainter>

#include <cmath>

namespace sonorell {

namespace {

RoundedRect rightRounded(const QRectF& rect, double radius)
{
    return { rect, {}, { radius, radius }, { radius, radius }, {} };
}

RoundedRect leftRounded(const QRectF& rect, double radius)
{
    return { rect, { radius, radius }, {}, {}, { radius, radius } };
}

// QRectF from edges, as the drawing states them.
QRectF fromLTRB(double left, double top, double right, double bottom)
{
    return { QPointF(left, top), QPointF(right, bottom) };
}

} // namespace

GradientSliderTrackShape::GradientSliderTrackShape(bool useGradient, bool wideMargins)
    : m_useGradient(useGradient)
    , m_wideMargins(wideMargins)
{
}

// Centres the track vertically and insets it at the sides. For a parent 200 wide at offset 0 the
// track runs from 2 to 198, or from 5 to 197 with wide margins. A very narrow parent gives a width
// of zero or less, which paint checks for.
QRectF GradientSliderTrackShape::getPreferredRect(
    QSizeF parentBox, const SliderTheme& theme, QPointF offset, bool) const
{
    const double trackHeight = theme.trackHeight;
    const double left = offset.x() + (m_wideMargins ? 5 : 2);
    const double top = offset.y() + (parentBox.height() - trackHeight) / 2;
    const double right = left + parentBox.width() - (m_wideMargins ? 8 : 4);
    return fromLTRB(left, top, right, top + trackHeight);
}

void GradientSliderTrackShape::paint(QPainter& canvas, QPointF offset, QSizeF parentBox,
    const SliderTheme& theme, double enableAnimation, Qt::LayoutDirection textDirection,
    QPointF thumbCenter) const
{
    const QRectF r = getPreferredRect(parentBox, theme, offset);
    if (r.width() <= 0 || r.height() <= 0) {
        return;
    }
    // The parts are drawn one pixel beyond the track above and below, and the radius is half of
    // that taller shape: a track 4 high is drawn 6 high with radius 3.
    const double radius = cornerRadius(r);
    double x = thumbCenter.x();

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    // Translating and then flipping sends each x to left + right - x, and the thumb is converted
    // the same way. On a track from 2 to 198 a thumb at 50 becomes 150, so the active part drawn
    // from 2 to 150 appears from 50 to 198.
    if (textDirection == Qt::RightToLeft) {
        canvas.translate(r.left() + r.right(), 0);
        canvas.scale(-1, 1);
        x = r.left() + r.right() - x;
    }

    QBrush active(lerpColor(theme.disabledActiveTrackColor, theme.activeTrackColor, enableAnimation));
    double activeOpacity = 1;
    if (m_useGradient) {
        // The colour's opacity applies to the gradient.
        activeOpacity = active.color().alphaF();
        // The gradient is given the active part's rect rather than the track's, so it is laid out
        // anew for each thumb position.
        active = QBrush(gradientForRect(
            GradientColors::gradientAccent, fromLTRB(r.left(), r.top() - 1, x, r.bottom() + 1)));
    }
    const QColor inactive
        = lerpColor(theme.disabledInactiveTrackColor, theme.inactiveTrackColor, enableAnimation);

    const Cache::Images images = shadowImages(r);
    const QPointF corner = r.topLeft() - QPointF(kShadowMargin, kShadowMargin);
    drawImageScaledOnce(canvas, corner, images.outer);
    canvas.fillPath(
        rightRounded(fromLTRB(x, r.top() - 1, r.right() - 1, r.bottom() + 1), radius).toPath(), inactive);
    // Drawn between the two fills: the inner shadows lie over the inactive part, and the active
    // part then covers them on its side of the thumb.
    drawImageScaledOnce(canvas, corner, images.inner);
    // Multiplied into the opacity the caller set, and only now, so that the shadows and the
    // inactive part are not faded with it.
    canvas.setOpacity(canvas.opacity() * activeOpacity);
    canvas.fillPath(leftRounded(fromLTRB(r.left(), r.top() - 1, x, r.bottom() + 1), radius).toPath(), active);
    canvas.restore();
}

GradientSliderTrackShape::Cache& GradientSliderTrackShape::shadowCache()
{
    static Cache cache;
    return cache;
}

GradientSliderTrackShape::Cache::Images GradientSliderTrackShape::shadowImages(const QRectF& track)
{
    // Tracks 199.8 and 200.3 wide share one entry, built from whichever came first. The position
    // is left out because the images are drawn relative to the track's corner.
    const CacheKey key { static_cast<int>(std::lround(track.width())),
        static_cast<int>(std::lround(track.height())) };
    return shadowCache().get(key, [&track] { return buildShadowImages(track); });
}

GradientSliderTrackShape::Cache::Images GradientSliderTrackShape::buildShadowImages(const QRectF& track)
{
    const double w = track.width();
    const double h = track.height();
    // The margin is added on both sides to leave room for the blur: a track of 196 by 4 gets
    // images of 208 by 16. paint moves the corner back by the same margin.
    const QSize size(static_cast<int>(std::lround(w + 2 * kShadowMargin)),
        static_cast<int>(std::lround(h + 2 * kShadowMargin)));
    const QRectF groove(kShadowMargin, kShadowMargin, w, h);
    const double radius = cornerRadius(track);
    const double sigma = blurSigma(1.5);

    struct Shadow {
        QColor color;
        QPointF offset;
        bool inset;
    };
    const QColor deep(9, 9, 10);
    const QColor pale(37, 37, 40);
    const QColor soft(0x3309090A);
    const auto drawTo = [&](QPainter& painter, const Shadow& s) {
        // An inset shadow is the same filled shape moved the opposite way: an offset of (1, 1)
        // draws it at (-1, -1).
        const QPointF shift = s.inset ? -s.offset : s.offset;
        fillPathBlurred(painter, rightRounded(groove.translated(shift), radius).toPath(), s.color, sigma);
    };
    const Shadow outerShadows[] = {
        { withOpacity(deep, 0.5), { -1, -1 }, false },
        { withOpacity(pale, 0.3), { 1, 1 }, false },
    };
    const Shadow innerShadows[] = {
        { withOpacity(deep, 0.9), { 1, 1 }, true },
        { withOpacity(pale, 0.9), { -1, -1 }, true },
        { soft, { 1, -1 }, true },
        { soft, { -1, 1 }, true },
    };

    Cache::Images images;
    images.outer = renderShadowImage(size, [&](QPainter& painter) {
        for (const Shadow& s : outerShadows) {
            drawTo(painter, s);
        }
    });
    images.inner = renderShadowImage(size, [&](QPainter& painter) {
        for (const Shadow& s : innerShadows) {
            drawTo(painter, s);
        }
    });
    return images;
}

} // namespace sonorell
