#pragma once

namespace sonorell {

// A slider position as a volume factor: clamped to 0 to 1, then ln(1 − 0.9x) / ln(0.1), which gives
// 0 at 0, 1 at 1, about 0.26 at 0.5 and rises steeply near the top, as loudness is heard.
double soundVolumeFactor(double x);

// The main volume slider's position clamped to 0 to 1.
double mainVolumeFactor(double x);

} // namespace sonorell
