/*
 * Builds, scales, blends and hashes corner radii and applies them to a rect. Directional radii
 * keep their start and end corners in the left and right fields, so they have to pass through
 * resolve() before those fields can be read as real sides; toRoundedRect() does that itself.
 */
#include "common/widgets/decoration/border_radius.h"

#include <QHashFunctions>

namespace sonorell {

namespace {

// t isn't clamped: from 0 to 20, 0.25 gives 5, while 1.5 overshoots to 30.
QSizeF lerpSize(QSizeF a, QSizeF b, double t)
{
    return a + (b - a) * t;
}

} // namespace

BorderRadius BorderRadius::circular(double radius)
{
    const QSizeF r(radius, radius);
    return { r, r, r, r, false };
}

BorderRadius BorderRadius::only(double topLeft, double topRight, double bottomLeft, double bottomRight)
{
    return { { topLeft, topLeft }, { topRight, topRight }, { bottomLeft, bottomLeft },
        { bottomRight, bottomRight }, false };
}

BorderRadius BorderRadius::directionalOnly(
    double topStart, double topEnd, double bottomStart, double bottomEnd)
{
    BorderRadius radius = only(topStart, topEnd, bottomStart, bottomEnd);
    radius.directional = true;
    return radius;
}

BorderRadius BorderRadius::resolve(Qt::LayoutDirection direction) const
{
    // An absolute radius ignores the direction, and anything but right to left counts as left to
    // right.
    if (!directional || direction != Qt::RightToLeft) {
        return { topLeft, topRight, bottomLeft, bottomRight, false };
    }
    // Start and end swap within each row: a top start of 8 becomes a top right of 8, while top and
    // bottom stay put.
    return { topRight, topLeft, bottomRight, bottomLeft, false };
}

RoundedRect BorderRadius::toRoundedRect(const QRectF& rect, Qt::LayoutDirection direction) const
{
    const BorderRadius r = resolve(direction);
    // RoundedRect is filled clockwise, so the bottom right comes before the bottom left, unlike
    // the field order here.
    return { rect, r.topLeft, r.topRight, r.bottomRight, r.bottomLeft };
}

BorderRadius BorderRadius::operator*(double factor) const
{
    return { topLeft * factor, topRight * factor, bottomLeft * factor, bottomRight * factor, directional };
}

std::optional<BorderRadius> BorderRadius::lerp(
    const std::optional<BorderRadius>& a, const std::optional<BorderRadius>& b, double t)
{
    if (!a && !b) {
        return std::nullopt;
    }
    // An absent side doesn't decide the kind: a directional radius blended with nothing stays
    // directional.
    const bool directional = (!a || a->directional) && (!b || b->directional);
    const auto prepare = [directional](const std::optional<BorderRadius>& radius) {
        if (!radius) {
            return BorderRadius { {}, {}, {}, {}, directional };
        }
        // Resolving left to right keeps the four values and only drops the flag, so that both
        // sides name the same corners.
        return directional ? *radius : radius->resolve(Qt::LeftToRight);
    };
    const BorderRadius from = prepare(a);
    const BorderRadius to = prepare(b);
    return BorderRadius { lerpSize(from.topLeft, to.topLeft, t), lerpSize(from.topRight, to.topRight, t),
        lerpSize(from.bottomLeft, to.bottomLeft, t), lerpSize(from.bottomRight, to.bottomRight, t),
        directional };
}

size_t qHash(const BorderRadius& radius, size_t seed)
{
    return qHashMulti(seed, radius.topLeft.width(), radius.topLeft.height(), radius.topRight.width(),
        radius.topRight.height(), radius.bottomLeft.width(), radius.bottomLeft.height(),
        radius.bottomRight.width(), radius.bottomRight.height(), radius.directional);
}

} // namespace sonorell
