#pragma once

#include <QColor>

#include <optional>

namespace sonorell {

// The colour with its opacity replaced by `opacity` (0 to 1, clamped).
QColor withOpacity(const QColor& color, double opacity);

// Each channel, opacity included, moved the fraction t of the way from a to b and rounded.
QColor lerpColor(const QColor& a, const QColor& b, double t);
// An absent end is the other colour fully transparent: only the opacity changes towards it.
std::optional<QColor> lerpColor(const std::optional<QColor>& a, const std::optional<QColor>& b, double t);

} // namespace sonorell
