// The play state the selection manager derives from a deep-link scene.
#include "common/blocs/selection_manager/selection_manager_bloc.h"

#include "common/models/scene_config/scene_config.h"

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

struct MoodCase {
    const char* text;
    int mood;
};

class MoodFromTextTest : public ::testing::TestWithParam<MoodCase> { };

TEST_P(MoodFromTextTest, MapsTheTextIgnoringCase)
{
    EXPECT_EQ(SelectionManagerBloc::moodFromText(QString::fromUtf8(GetParam().text)), GetParam().mood);
}

// Dark, neutral and bright give 0, 1 and 2 in whatever case they are written; "Medium" ends at 1
// as "neutral" does.
INSTANTIATE_TEST_SUITE_P(Moods, MoodFromTextTest,
    ::testing::Values(MoodCase { "dark", 0 }, MoodCase { "DARK", 0 }, MoodCase { "neutral", 1 },
        MoodCase { "Bright", 2 }, MoodCase { "Medium", 1 }, MoodCase { "", 1 }));

// The triangle holds the mixer weights in the order music, local, global, and may be left empty.
// GLB-RAIN is listed twice so that the removal of duplicates can be seen.
SceneConfig scene(std::vector<double> triangle)
{
    return SceneConfig(UuidValue(QStringLiteral("5c000000-0000-1000-8000-000000000001")),
        QStringLiteral("Storm"), 0,
        Parameters({ .buttonIndex = 3,
            .situation = QStringLiteral("danger"),
            .mood = QStringLiteral("Bright"),
            .intensity = 0.7,
            .globalsProductionCodes
            = { QStringLiteral("GLB-RAIN"), QStringLiteral("GLB-WIND"), QStringLiteral("GLB-RAIN") },
            .globalsIntensity = 0.4,
            .trianglePosition = std::move(triangle),
            .musicAliasProductionCode = QStringLiteral("MUS-STORM") }),
        MicroDateTime::fromMicrosecondsSinceEpoch(1'714'557'600'000'000LL, true));
}

TEST(ApplySceneTest, SetsEveryPlayValueOfTheSceneButItsMusic)
{
    RecoverSnapshot snapshot;
    // The universe and the music are set beforehand to values the scene does not have, so that an
    // overwrite would be noticed.
    snapshot.universeId = QStringLiteral("u-sea");
    snapshot.musicSelection = QStringLiteral("MUS-OTHER");
    SelectionManagerBloc::applyScene(snapshot, scene({ 0.2, 0.3, 0.5 }));

    EXPECT_EQ(snapshot.situation, QStringLiteral("danger"));
    // Taken from the scene's button index.
    EXPECT_EQ(snapshot.location, 3);
    EXPECT_DOUBLE_EQ(snapshot.globalAmbienceIntensity, 0.4);
    // The second GLB-RAIN is dropped and the order of first appearance stays.
    EXPECT_EQ(snapshot.globals, (QStringList { QStringLiteral("GLB-RAIN"), QStringLiteral("GLB-WIND") }));
    EXPECT_DOUBLE_EQ(snapshot.intensity, 0.7);
    // "Bright" goes through the same mapping as moodFromText() and gives 2.
    EXPECT_EQ(snapshot.mood, 2);
    EXPECT_DOUBLE_EQ(snapshot.musicVolume, 0.2);
    EXPECT_DOUBLE_EQ(snapshot.localVolume, 0.3);
    EXPECT_DOUBLE_EQ(snapshot.globalVolume, 0.5);
    EXPECT_EQ(snapshot.sceneId, QStringLiteral("5c000000-0000-1000-8000-000000000001"));
    EXPECT_EQ(snapshot.universeId, QStringLiteral("u-sea"));
    EXPECT_EQ(snapshot.musicSelection, QStringLiteral("MUS-OTHER"));
}

TEST(ApplySceneTest, KeepsTheDefaultVolumesWhenTheMixerWeightsAreMissing)
{
    RecoverSnapshot snapshot;
    // An untouched snapshot supplies the expected volumes, so the test holds even if the defaults
    // change.
    const RecoverSnapshot defaults;
    SelectionManagerBloc::applyScene(snapshot, scene({}));
    EXPECT_DOUBLE_EQ(snapshot.musicVolume, defaults.musicVolume);
    EXPECT_DOUBLE_EQ(snapshot.localVolume, defaults.localVolume);
    EXPECT_DOUBLE_EQ(snapshot.globalVolume, defaults.globalVolume);
}

} // namespace
} // namespace sonorell::testing
