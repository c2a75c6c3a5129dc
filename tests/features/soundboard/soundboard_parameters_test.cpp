// The soundboard's engine parameters on page playbacks of the stand-in, and the volume curves of
// its sliders.
#include "soundboard_stack_fixture.h"

#include "features/soundboard/extensions/kesa_page_playback_extension.h"
#include "features/soundboard/utils/volume_factors.h"

#include <cmath>

namespace sonorell::testing {
namespace {

class SoundboardParameters : public SoundboardStackFixture {
protected:
    static float parameter(const KesaPlayback& playback, const char* name)
    {
        return KESASIM(kesasim_playback_parameter)(playback.handle(), name);
    }
};

TEST(VolumeFactors, CurvesOfTheSliders)
{
    struct Case {
        double x;
        double sound;
        double main;
    };
    // Inside the range the sound values fit log(1 - 0.9x) / log(0.1): x = 0.5 gives log(0.55) /
    // log(0.1), about 0.2596. At x = 1.2 the argument would be -0.08, which has no real logarithm,
    // so values outside 0 to 1 have to be clamped before the curve is applied.
    const Case cases[] = {
        { -0.5, 0.0, 0.0 },
        { 0.0, 0.0, 0.0 },
        { 0.5, std::log(0.55) / std::log(0.1), 0.5 },
        { 1.0, 1.0, 1.0 },
        { 1.2, 1.0, 1.0 },
        { 1.5, 1.0, 1.0 },
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(soundVolumeFactor(c.x), c.sound, 1e-12) << c.x;
        EXPECT_EQ(mainVolumeFactor(c.x), c.main) << c.x;
    }
    // A plain number beside the formula, so that a mistake made in both the curve and the table
    // would still show.
    EXPECT_NEAR(soundVolumeFactor(0.5), 0.26, 0.005);
}

TEST(MoodValues, OfTheMoodIndex)
{
    struct Case {
        int index;
        double mood;
        double winLose;
    };
    // Indexes 0 to 2 choose the mood and leave win-lose at its middle; -1 and 3 choose the two
    // ends of win-lose and leave the mood at its middle. Anything further out is 0.5 for both.
    const Case cases[] = { { -2, 0.5, 0.5 }, { -1, 0.5, 0.0 }, { 0, 0.0, 0.5 }, { 1, 0.5, 0.5 },
        { 2, 1.0, 0.5 }, { 3, 0.5, 1.0 }, { 4, 0.5, 0.5 } };
    for (const Case& c : cases) {
        EXPECT_EQ(moodParameterValue(c.index), c.mood) << c.index;
        EXPECT_EQ(winLoseParameterValue(c.index), c.winLose) << c.index;
    }
}

TEST_F(SoundboardParameters, EachSetterSetsItsParameterOnThePage)
{
    const auto playback = playbackOf(m_stack, kRelaxed);
    // Index 3 comes last, after the 1.0 of index 2, so its 0.5 must really have been written. The
    // final assertion of the test relies on that 0.5.
    for (const auto& [index, mood] : { std::pair { 1, 0.5f }, { 0, 0.0f }, { 2, 1.0f }, { 3, 0.5f } }) {
        setSoundBoardMoodParameterValue(*playback, index);
        EXPECT_EQ(parameter(*playback, "mood"), mood) << index;
    }
    setSoundboardParameterValues(*playback, 0.875, 0.0);
    EXPECT_EQ(parameter(*playback, "situation"), 0.875f);
    EXPECT_EQ(parameter(*playback, "win_lose"), 0.0f);
    setSoundboardWinLoseParameterValue(*playback, 1.0);
    EXPECT_EQ(parameter(*playback, "win_lose"), 1.0f);
    setSoundBoardIntensityParameterValue(*playback, 0.25);
    EXPECT_EQ(parameter(*playback, "intensity"), 0.25f);
    EXPECT_EQ(parameter(*playback, "mood"), 0.5f) << "each setter touches its own parameter only";
}

TEST_F(SoundboardParameters, APageWithoutTheParameterIsLeftAloneAndTheFirstOfTwoIsSet)
{
    const auto relaxed = playbackOf(m_stack, kRelaxed);
    // Only the difference from this count matters, whatever set-up has already called.
    const int sets = calls("KesaParameter_SetValue");
    setSoundBoardGlobalIntensityParameterValue(*relaxed, 0.7);
    EXPECT_EQ(calls("KesaParameter_SetValue"), sets);
    for (const char* name : { "intensity", "mood", "situation", "win_lose" }) {
        EXPECT_EQ(parameter(*relaxed, name), 0.0f) << name;
    }
    // Pages without "situation" and "mood" take the others.
    const auto rain = playbackOf(m_stack, kRain);
    // The unchanged count below means that neither value of this pair finds a parameter on the
    // rain page.
    setSoundboardParameterValues(*rain, 0.375, 0.5);
    setSoundBoardMoodParameterValue(*rain, 2);
    EXPECT_EQ(calls("KesaParameter_SetValue"), sets);

    setSoundBoardGlobalIntensityParameterValue(*rain, 0.7);
    const QList<KesaParameter>& parameters = rain->parameters();
    ASSERT_EQ(parameters.size(), 3);
    // Two parameters share a name here, so each one is read by its own handle instead of by name.
    const auto valueOf = [](const KesaParameter& p) {
        return KESASIM(kesasim_parameter_value)(
            static_cast<KesaHandle>(p.nativeParameter().handle()->handle()));
    };
    EXPECT_EQ(valueOf(parameters[0]), 0.7f);
    EXPECT_EQ(valueOf(parameters[2]), 0.0f) << "only the first parameter of the name";
}

TEST_F(SoundboardParameters, ACodeOfTheEngineIsIgnored)
{
    const auto playback = playbackOf(m_stack, kRelaxed);
    // The forced code is used up by the first of the two writes that follow, so the second goes
    // through.
    KESASIM(kesasim_force_result)("KesaParameter_SetValue", 1);
    setSoundboardParameterValues(*playback, 0.875, 1.0);
    EXPECT_EQ(parameter(*playback, "situation"), 0.0f);
    EXPECT_EQ(parameter(*playback, "win_lose"), 1.0f) << "the refused first value does not stop the second";
}

} // namespace
} // namespace sonorell::testing
