#pragma once

#include <QLinearGradient>

namespace sonorell {

// The gradients derived from the accent colours.
struct GradientColors {
    // From AccentColors::color1 at the middle of the left edge to color2 at the middle of the
    // right edge, in the coordinates of the painted object. Rebuilt only by updateGradientAccent,
    // so it keeps the old colours after an accent change until then.
    static QLinearGradient gradientAccent;

    static void updateGradientAccent();

    // The gradient of the built-in accent colours again, for tests.
    static void reset();
};

} // namespace sonorell
