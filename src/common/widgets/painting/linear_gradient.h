#pragma once

#include <QLinearGradient>
#include <QRectF>

#include <optional>

namespace sonorell {

// Gradients of the UI are QLinearGradients in object coordinates: (0, 0) is a box's top left,
// (1, 1) its bottom right, so one gradient serves boxes of every size.

// The gradient in the rect's own coordinates, as a brush needs it to span that rect whatever
// shape it fills. A gradient already in logical coordinates is returned unchanged.
QLinearGradient gradientForRect(const QLinearGradient& gradient, const QRectF& rect);

// Every stop's opacity multiplied by the factor.
QLinearGradient scaleGradient(const QLinearGradient& gradient, double factor);

// Start and end points interpolated; the colours interpolated at the union of both stop lists.
// An absent end fades the other in or out by scaling.
std::optional<QLinearGradient> lerpGradient(
    const std::optional<QLinearGradient>& a, const std::optional<QLinearGradient>& b, double t);

size_t hashGradient(const QLinearGradient& gradient, size_t seed = 0);

} // namespace sonorell
