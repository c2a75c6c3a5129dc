/*
 * Maps slider positions to volume factors, one curved, one linear.
 */
#include "features/soundboard/utils/volume_factors.h"

#include <algorithm>
#include <cmath>

namespace sonorell {

double soundVolumeFactor(double x)
{
    const double position = std::clamp(x, 0.0, 1.0);
    // The clamp keeps the logarithm's argument within 0.1 to 1.
    return std::log(1.0 - 0.9 * position) / std::log(0.1);
}

double mainVolumeFactor(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

} // namespace sonorell
