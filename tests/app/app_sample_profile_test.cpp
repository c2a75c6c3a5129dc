// The program on the sample profile of a developer run, prepared as scripts/run prepares it (the
// sample content installed by a first start against the loopback back end, no user left signed
// in), then opened with no back end to reach: past the network alert and the universe start-up
// form a person reaches a playable soundboard with the drawer and its menus.
#include "app_program_walk.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "common/widgets/buttons/round_pressed_button.h"
#include "common/widgets/buttons/round_raised_button.h"
#include "core/navigation/route_rules.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "support/sample_catalogue.h"

namespace sonorell::tests {
namespace {

class AppSampleProfileTest : public AppProgramWalk { };

TEST_F(AppSampleProfileTest, TheUniverseStartUpFormListsTheSampleUniverseAndTheHealthCheckFindsNothing)
{
    startOnSampleProfile();
    ASSERT_TRUE(runUntil([] { return !listedUniverses().isEmpty(); })) << shownTexts();
    EXPECT_EQ(listedUniverses(), QStringList { QString::fromLatin1(SampleCatalogue::kUniverse) });
    saveToGallery(window.grab().toImage(), QStringLiteral("app_sample_profile_universes"));

    // The update run's health check went over the installed content, as a back end delivers it,
    // and found nothing to mend.
    const QStringList lines = errors.capture.lines().filter(QStringLiteral("[HealthCheck]"));
    EXPECT_FALSE(lines.filter(QStringLiteral("Health check started")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("Problem ID:")).isEmpty()) << lines.join(u'\n').toStdString();
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

// The walk a person takes after scripts/run: the universe, a preset loaded, a location chosen and
// "play"; the engine stand-in then reports the location playing. The drawer opens with its menus.
TEST_F(AppSampleProfileTest, APersonReachesAPlayableSoundboardWithTheDrawer)
{
    startOnSampleProfile();
    loadFirstPreset();
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));
    playFirstLocation();
    EXPECT_TRUE(std::holds_alternative<AudioServicePlayingState>(harness().get<AudioServiceBloc>()->state()));
    saveToGallery(window.grab().toImage(), QStringLiteral("app_sample_profile_playing"));

    // The drawer and its menus.
    QList<SoundboardScaffold*> scaffold = shownWidgets<SoundboardScaffold>();
    ASSERT_EQ(scaffold.size(), 1);
    tap(scaffold.first()->menuButton()->body());
    const auto shownLabel = [](const char* key) {
        for (QLabel* label : shownWidgets<QLabel>()) {
            if (label->objectName() == QLatin1String(key)) {
                return label->text();
            }
        }
        return QString();
    };
    ASSERT_TRUE(runUntil([&] {
        const auto* drawer = scaffold.first()->findChild<QWidget*>(QStringLiteral("soundboard_drawer"));
        // Open once it has slid in whole.
        return scaffold.first()->isDrawerOpen() && drawer && drawer->x() == 0
            && !shownLabel("menu_main_universe_label_key").isEmpty();
    })) << shownTexts();
    EXPECT_EQ(shownLabel("menu_main_universe_label_key"), QLatin1String(SampleCatalogue::kUniverse));
    // The first preset of the list was highlighted and loaded.
    EXPECT_EQ(shownLabel("menu_main_preset_label_key"), QLatin1String(SampleCatalogue::kHarbour));
    saveToGallery(window.grab().toImage(), QStringLiteral("app_sample_profile_drawer"));
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
    EXPECT_EQ(harness().unreleasedEngineRecords(), 0);
}

} // namespace
} // namespace sonorell::tests
