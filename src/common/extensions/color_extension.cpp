/*
 * Changes opacity and blends colours on 8-bit RGBA channels. The optional overload reduces to the
 * other two functions, treating a missing colour as a transparent copy of the one present.
 */
#include "common/extensions/color_extension.h"

#include <algorithm>
#include <cmath>

namespace sonorell {

namespace {

// Going from 10 to 20 at 0.25 gives 12.5, rounded to 13. The clamp keeps a t outside 0 to 1 from
// leaving the channel range.
int lerpChannel(int a, int b, double t)
{
    return std::clamp(static_cast<int>(std::lround(a + (b - a) * t)), 0, 255);
}

} // namespace

QColor withOpacity(const QColor& color, double opacity)
{
    QColor result = color.toRgb();
    result.setAlpha(std::clamp(static_cast<int>(std::lround(opacity * 255)), 0, 255));
    return result;
}

QColor lerpColor(const QColor& a, const QColor& b, double t)
{
    const QRgb from = a.rgba();
    const QRgb to = b.rgba();
    return QColor(lerpChannel(qRed(from), qRed(to), t), lerpChannel(qGreen(from), qGreen(to), t),
        lerpChannel(qBlue(from), qBlue(to), t), lerpChannel(qAlpha(from), qAlpha(to), t));
}

std::optional<QColor> lerpColor(const std::optional<QColor>& a, const std::optional<QColor>& b, double t)
{
    if (!a && !b) {
        return std::nullopt;
    }
    // Fades in: an opaque b at t = 0.25 gets alpha 64. The opposite case below fades a out by 1 -
    // t.
    if (!a) {
        return withOpacity(*b, b->alphaF() * t);
    }
    if (!b) {
        return withOpacity(*a, a->alphaF() * (1 - t));
    }
    return lerpColor(*a, *b, t);
}

} // namespace sonorell
