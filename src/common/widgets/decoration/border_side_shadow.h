#pragma once

namespace sonorell {

// Which edge shadows a control-wheel sector draws: the top ones lie along its outer rim, the left
// ones along its start edge, the right ones along its end edge.
enum class BorderSideShadow {
    topDarkShadow,
    topLightShadow,
    leftDarkShadow,
    leftLightShadow,
    rightDarkShadow,
    rightLightShadow,
};

// The side of a half-pill button whose two corners are rounded.
enum class RoundDirect { left, right };

} // namespace sonorell
