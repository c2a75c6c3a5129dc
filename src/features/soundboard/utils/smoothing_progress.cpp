/*
 * Computes the elapsed share of a time span.
 */
#include "features/soundboard/utils/smoothing_progress.h"

#include <algorithm>

namespace sonorell {

double smoothingProgress(
    std::chrono::milliseconds now, std::chrono::milliseconds start, std::chrono::milliseconds end)
{
    if (end <= start) {
        return 1.0;
    }
    // Integer division would drop the fraction: 50 ms into 200 ms gives 0.25, not 0.
    const double progress
        = static_cast<double>((now - start).count()) / static_cast<double>((end - start).count());
    return std::clamp(progress, 0.0, 1.0);
}

} // namespace sonorell
