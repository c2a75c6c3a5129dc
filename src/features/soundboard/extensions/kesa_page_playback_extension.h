#pragma once

namespace sonorell {

class KesaPagePlayback;

// The soundboard's engine parameters of a page playback. Each setter sets the first parameter of
// that name; a page without it is left alone, and the engine's code is ignored.

// "situation" to the situation's engine value, then "win_lose".
void setSoundboardParameterValues(KesaPagePlayback& playback, double situationValue, double winLoseValue);
// "mood" to the mood value of the slider's index.
void setSoundBoardMoodParameterValue(KesaPagePlayback& playback, int moodIndex);
void setSoundBoardIntensityParameterValue(KesaPagePlayback& playback, double intensity);
void setSoundboardWinLoseParameterValue(KesaPagePlayback& playback, double value);
// "ga_intensity", the global-ambience intensity.
void setSoundBoardGlobalIntensityParameterValue(KesaPagePlayback& playback, double value);

// The mood slider gives 0 (dark), 1 (neutral) and 2 (bright): 0 gives 0.0, 2 gives 1.0, any other
// index 0.5.
double moodParameterValue(int moodIndex);
// -1 gives 0.0, 3 gives 1.0, any other index 0.5, so the slider's indexes all give 0.5.
double winLoseParameterValue(int moodIndex);

} // namespace sonorell
