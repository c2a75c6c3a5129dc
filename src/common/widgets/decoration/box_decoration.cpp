/*
 * Derives from a decoration what is needed to clip, paint and animate it: its outline, the room
 * its shadows take, and blends with another decoration. lerpFrom() and lerpTo() go through lerp(),
 * or through scale() when the other side is missing, which grows the decoration from nothing or
 * shrinks it away. Equality and hash cover the same five fields.
 */
#include "common/widgets/decoration/box_decoration.h"

#include "common/extensions/color_extension.h"
#include "common/widgets/decoration/inset_box_decoration_painter.h"
#include "common/widgets/painting/linear_gradient.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace sonorell {

std::unique_ptr<InsetBoxDecorationPainter> BoxDecoration::createBoxPainter() const
{
    return std::make_unique<InsetBoxDecorationPainter>(*this);
}

QPainterPath BoxDecoration::getClipPath(const QRectF& rect, Qt::LayoutDirection textDirection) const
{
    // Rounded rectangles are the one case where the text direction can matter; circles and plain
    // rectangles go to clipRoundedRect().
    if (shape == BoxShape::rectangle && borderRadius) {
        return borderRadius->toRoundedRect(rect, textDirection).toPath();
    }
    return clipRoundedRect(rect).toPath();
}

RoundedRect BoxDecoration::clipRoundedRect(const QRectF& rect) const
{
    if (shape == BoxShape::circle) {
        // The largest square centred in the rect: 100 x 40 gives a side of 40 starting 30 from the
        // left, with radii of 20. A circle ignores borderRadius.
        const double side = std::min(rect.width(), rect.height());
        QRectF square(0, 0, side, side);
        square.moveCenter(rect.center());
        const QSizeF radius(side / 2, side / 2);
        return { square, radius, radius, radius, radius };
    }
    if (!borderRadius) {
        return RoundedRect::fromRect(rect);
    }
    // Directional radii are read left to right here; getClipPath() is the one that takes a text
    // direction.
    return borderRadius->toRoundedRect(rect, Qt::LeftToRight);
}

double BoxDecoration::outerShadowPadding() const
{
    if (!boxShadow) {
        return 0;
    }
    double largest = 0;
    for (const BoxShadow& shadow : *boxShadow) {
        if (!shadow.inset) {
            // One padding serves all four sides, so both offsets count by their size, whatever
            // their sign. The largest shadow decides, as shadows overlap instead of adding up.
            largest = std::max(largest,
                shadow.blurRadius + shadow.spreadRadius + std::abs(shadow.offset.x())
                    + std::abs(shadow.offset.y()));
        }
    }
    // Blur 10, spread 2 and offset (3, -4) give 19 + 2 = 21. A list that is empty or holds only
    // inset shadows still gives 2, whereas no list gives 0.
    return 2 + largest;
}

BoxDecoration BoxDecoration::scale(double factor) const
{
    BoxDecoration scaled;
    // Blended from no colour, since a colour has no size to multiply.
    scaled.color = lerpColor(std::nullopt, color, factor);
    if (borderRadius) {
        scaled.borderRadius = *borderRadius * factor;
    }
    if (boxShadow) {
        QList<BoxShadow> shadows;
        for (const BoxShadow& shadow : *boxShadow) {
            shadows.append(shadow.scale(factor));
        }
        scaled.boxShadow = shadows;
    }
    if (gradient) {
        scaled.gradient = scaleGradient(*gradient, factor);
    }
    scaled.shape = shape;
    return scaled;
}

BoxDecoration BoxDecoration::lerp(const BoxDecoration& a, const BoxDecoration& b, double t)
{
    // The ends return the decoration unchanged. Blending would turn an absent radius into one of
    // zero when the other side has a radius, and the result would no longer equal the end.
    if (&a == &b || t == 0) {
        return a;
    }
    if (t == 1) {
        return b;
    }
    BoxDecoration result;
    result.color = lerpColor(a.color, b.color, t);
    result.borderRadius = BorderRadius::lerp(a.borderRadius, b.borderRadius, t);
    result.boxShadow = BoxShadow::lerpList(a.boxShadow, b.boxShadow, t);
    result.gradient = lerpGradient(a.gradient, b.gradient, t);
    // Shapes can't be blended, so the shape switches halfway: 0.49 still gives that of a, 0.5 that
    // of b.
    result.shape = t < 0.5 ? a.shape : b.shape;
    return result;
}

BoxDecoration BoxDecoration::lerpFrom(const BoxDecoration* a, double t) const
{
    return a == nullptr ? scale(t) : lerp(*a, *this, t);
}

BoxDecoration BoxDecoration::lerpTo(const BoxDecoration* b, double t) const
{
    // Runs backwards, as this decoration is the start: at t = 0.25 it is still scaled by 0.75.
    return b == nullptr ? scale(1 - t) : lerp(*this, *b, t);
}

bool BoxDecoration::operator==(const BoxDecoration& other) const
{
    // The shadow lists come last, so they are walked only when the other fields are equal.
    return color == other.color && borderRadius == other.borderRadius && gradient == other.gradient
        && shape == other.shape && boxShadow == other.boxShadow;
}

size_t qHash(const BoxDecoration& decoration, size_t seed)
{
    // The presence flag keeps an absent colour apart from fully transparent black, whose rgba() is
    // 0 too.
    seed = qHashMulti(seed, decoration.color.has_value(), decoration.color ? decoration.color->rgba() : 0u,
        static_cast<int>(decoration.shape), decoration.borderRadius.has_value());
    if (decoration.borderRadius) {
        seed = qHash(*decoration.borderRadius, seed);
    }
    if (decoration.gradient) {
        seed = hashGradient(*decoration.gradient, seed);
    }
    // Presence is hashed apart from the contents, so an absent list and an empty one feed
    // different values. Each shadow's hash seeds the next, which makes their order count, as it
    // does in the list comparison.
    seed = qHashMulti(seed, decoration.boxShadow.has_value());
    if (decoration.boxShadow) {
        for (const BoxShadow& shadow : *decoration.boxShadow) {
            seed = qHash(shadow, seed);
        }
    }
    return seed;
}

} // namespace sonorell
