/*
 * Fits linear gradients to a rectangle, fades them, blends two of them and hashes them. Blending
 * samples both gradients at a shared set of stop positions, and falls back on fading when just one
 * side exists. Each function leaves its inputs untouched and returns a new value, with no state
 * kept between calls.
 */
#include "common/widgets/painting/linear_gradient.h"

#include "common/extensions/color_extension.h"

#include <QHashFunctions>

#include <algorithm>

namespace sonorell {

namespace {

// The colour the gradient shows at position p along it (stops sorted, ends padded).
QColor colorAt(const QGradientStops& stops, double p)
{
    if (stops.isEmpty()) {
        return Qt::transparent;
    }
    if (p <= stops.first().first) {
        return stops.first().second;
    }
    // Finds the first stop at or past p, so p lies between it and the stop before. With stops at 0
    // and 0.5, p = 0.2 gives t = 0.4.
    for (qsizetype i = 1; i < stops.size(); ++i) {
        if (p <= stops[i].first) {
            const double span = stops[i].first - stops[i - 1].first;
            const double t = span > 0 ? (p - stops[i - 1].first) / span : 1.0;
            return lerpColor(stops[i - 1].second, stops[i].second, t);
        }
    }
    return stops.last().second;
}

} // namespace

QLinearGradient gradientForRect(const QLinearGradient& gradient, const QRectF& rect)
{
    if (gradient.coordinateMode() == QGradient::LogicalMode) {
        return gradient;
    }
    const auto map = [&rect](QPointF p) {
        return QPointF(rect.left() + p.x() * rect.width(), rect.top() + p.y() * rect.height());
    };
    // The new gradient is in logical mode by default, so mapping it again changes nothing. For a
    // rect at (10, 20) sized 200 by 100, the point (0.5, 1) becomes (110, 120).
    QLinearGradient mapped(map(gradient.start()), map(gradient.finalStop()));
    mapped.setStops(gradient.stops());
    mapped.setSpread(gradient.spread());
    return mapped;
}

QLinearGradient scaleGradient(const QLinearGradient& gradient, double factor)
{
    QLinearGradient scaled = gradient;
    QGradientStops stops = gradient.stops();
    for (QGradientStop& stop : stops) {
        stop.second = withOpacity(stop.second, stop.second.alphaF() * factor);
    }
    scaled.setStops(stops);
    return scaled;
}

std::optional<QLinearGradient> lerpGradient(
    const std::optional<QLinearGradient>& a, const std::optional<QLinearGradient>& b, double t)
{
    if (!a && !b) {
        return std::nullopt;
    }
    if (!a) {
        // At t = 0.25 a lone b shows at a quarter of its opacity, a lone a at three quarters.
        return scaleGradient(*b, t);
    }
    if (!b) {
        return scaleGradient(*a, 1 - t);
    }
    QList<double> positions;
    for (const QGradientStop& stop : a->stops() + b->stops()) {
        positions.append(stop.first);
    }
    // std::unique drops only adjacent equals, so the sort must come first; colorAt needs ascending
    // stops too.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());

    QLinearGradient result(
        a->start() + (b->start() - a->start()) * t, a->finalStop() + (b->finalStop() - a->finalStop()) * t);
    // Mode and spread have no halfway value, so they switch to b's at t = 0.5.
    result.setCoordinateMode(t < 0.5 ? a->coordinateMode() : b->coordinateMode());
    result.setSpread(t < 0.5 ? a->spread() : b->spread());
    QGradientStops stops;
    for (double p : positions) {
        stops.append({ p, lerpColor(colorAt(a->stops(), p), colorAt(b->stops(), p), t) });
    }
    result.setStops(stops);
    return result;
}

size_t hashGradient(const QLinearGradient& gradient, size_t seed)
{
    seed = qHashMulti(seed, gradient.start().x(), gradient.start().y(), gradient.finalStop().x(),
        gradient.finalStop().y(), static_cast<int>(gradient.coordinateMode()),
        static_cast<int>(gradient.spread()));
    for (const QGradientStop& stop : gradient.stops()) {
        // Each stop's hash seeds the next, so order counts; rgba() holds 8 bits a channel, so
        // finer colour differences hash alike.
        seed = qHashMulti(seed, stop.first, stop.second.rgba());
    }
    return seed;
}

} // namespace sonorell
