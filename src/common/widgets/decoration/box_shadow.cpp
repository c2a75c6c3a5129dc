/*
 * Scales, interpolates and hashes shadows as plain values, with no state kept between calls.
 * Interpolation pairs two lists by index and hands the surplus of the longer one to scaling, so a
 * shadow without a partner fades instead of appearing at once.
 */
#include "common/widgets/decoration/box_shadow.h"

#include "common/extensions/color_extension.h"
#include "common/widgets/painting/blur.h"

#include <QHashFunctions>

#include <algorithm>

namespace sonorell {

double BoxShadow::blurSigma() const
{
    return sonorell::blurSigma(blurRadius);
}

BoxShadow BoxShadow::scale(double factor) const
{
    return { withOpacity(color, color.alphaF() * factor), offset * factor, blurRadius * factor,
        spreadRadius * factor, inset };
}

std::optional<QList<BoxShadow>> BoxShadow::lerpList(
    const std::optional<QList<BoxShadow>>& a, const std::optional<QList<BoxShadow>>& b, double t)
{
    if (!a && !b) {
        return std::nullopt;
    }
    // An absent list counts as an empty one: nothing pairs up, and the other list's shadows fade.
    const QList<BoxShadow> from = a.value_or(QList<BoxShadow>());
    const QList<BoxShadow> to = b.value_or(QList<BoxShadow>());
    const qsizetype common = std::min(from.size(), to.size());
    QList<BoxShadow> result;
    for (qsizetype i = 0; i < common; ++i) {
        result.append(
            { lerpColor(from[i].color, to[i].color, t), from[i].offset + (to[i].offset - from[i].offset) * t,
                from[i].blurRadius + (to[i].blurRadius - from[i].blurRadius) * t,
                from[i].spreadRadius + (to[i].spreadRadius - from[i].spreadRadius) * t, false });
    }
    // With three shadows against one at t = 0.25, the last two are scaled by 0.75.
    for (qsizetype i = common; i < from.size(); ++i) {
        result.append(from[i].scale(1 - t));
    }
    for (qsizetype i = common; i < to.size(); ++i) {
        result.append(to[i].scale(t));
    }
    // Scaling keeps the inset flag, so the surplus shadows still need it cleared.
    for (BoxShadow& shadow : result) {
        shadow.inset = false;
    }
    return result;
}

size_t qHash(const BoxShadow& shadow, size_t seed)
{
    // The colour is hashed at 8 bits per channel; finer differences are left to operator==.
    return qHashMulti(seed, shadow.color.rgba64().toArgb32(), shadow.offset.x(), shadow.offset.y(),
        shadow.blurRadius, shadow.spreadRadius, shadow.inset);
}

} // namespace sonorell
