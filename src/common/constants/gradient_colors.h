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

    // From MainColors::middle1 to MainColors::dark, left to right; built at each read.
    static QLinearGradient darkGrad();
    // From MainColors::soundboardBackground2 at 0.2658 to soundboardBackground1 at 0.822, top to
    // bottom; built at each read.
    static QLinearGradient background();

    // The gradient of the built-in accent colours again, for tests.
    static void reset();
};

} // namespace sonorell
