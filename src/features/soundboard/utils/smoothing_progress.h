#pragma once

#include <chrono>

namespace sonorell {

// How far a move from `start` to `end` has got at `now`, from 0 to 1. A move of length 0 or less is
// complete at once rather than divided by zero; a clock set back before the start gives 0.
double smoothingProgress(
    std::chrono::milliseconds now, std::chrono::milliseconds start, std::chrono::milliseconds end);

} // namespace sonorell
