/*
 * Writes soundboard values to a page playback's engine parameters, which it finds by name in one
 * shared search. Mood indexes are converted to engine values first; other values are passed on as
 * given.
 */
#include "features/soundboard/extensions/kesa_page_playback_extension.h"

#include "engine_binding/playback/kesa_page_playback.h"

#include <QString>

namespace sonorell {

namespace {

void setParameter(KesaPagePlayback& playback, QStringView name, double value)
{
    for (const KesaParameter& parameter : playback.parameters()) {
        if (parameter.name() == name) {
            parameter.setValue(value);
            return;
        }
    }
}

} // namespace

void setSoundboardParameterValues(KesaPagePlayback& playback, double situationValue, double winLoseValue)
{
    // The two searches are independent, so a page without "situation" still gets "win_lose".
    setParameter(playback, u"situation", situationValue);
    setParameter(playback, u"win_lose", winLoseValue);
}

void setSoundBoardMoodParameterValue(KesaPagePlayback& playback, int moodIndex)
{
    setParameter(playback, u"mood", moodParameterValue(moodIndex));
}

void setSoundBoardIntensityParameterValue(KesaPagePlayback& playback, double intensity)
{
    setParameter(playback, u"intensity", intensity);
}

void setSoundboardWinLoseParameterValue(KesaPagePlayback& playback, double value)
{
    setParameter(playback, u"win_lose", value);
}

void setSoundBoardGlobalIntensityParameterValue(KesaPagePlayback& playback, double value)
{
    setParameter(playback, u"ga_intensity", value);
}

double moodParameterValue(int moodIndex)
{
    // An index outside the slider, such as 7, gives the neutral value and no error.
    switch (moodIndex) {
    case 0:
        return 0.0;
    case 2:
        return 1.0;
    default:
        return 0.5;
    }
}

double winLoseParameterValue(int moodIndex)
{
    // The two extremes lie one step outside the mood slider's range of 0 to 2.
    switch (moodIndex) {
    case -1:
        return 0.0;
    case 3:
        return 1.0;
    default:
        return 0.5;
    }
}

} // namespace sonorell
