// The program on the sample profile of a developer run, prepared as scripts/run prepares it (the
// sample content installed by a first start against the loopback back end, no user left signed
// in), then opened with no back end to reach: past the network alert and the universe start-up
// form a person reaches a playable soundboard with the drawer and its menus.
#include "app_offline_walk.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "core/navigation/route_rules.h"
#include "features/drawer/view/presets/scene_preset_screen.h"
#include "features/drawer/view/universe/universe_tile.h"
#include "features/soundboard/blocs/playback_state_cubit.h"
#include "features/soundboard/view/playback_controls_play_button.h"
#include "features/soundboard/view/soundboard_local_button.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "common/widgets/buttons/round_pressed_button.h"
#include "common/widgets/buttons/round_raised_button.h"
#include "support/sample_catalogue.h"
#include "support/sample_profile.h"

#include <QTemporaryDir>

#include <cmath>

namespace sonorell::tests {
namespace {

template <typename T> QList<T*> shownWidgets()
{
    QList<T*> shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (T* widget : top->findChildren<T*>()) {
            if (widget->isVisible()) {
                shown << widget;
            }
        }
    }
    return shown;
}

QStringList listedUniverses()
{
    QStringList names;
    for (const UniverseTile* tile : shownWidgets<UniverseTile>()) {
        names << tile->universe().defaultDisplayName().value_or(QString());
    }
    return names;
}

class AppSampleProfileTest : public AppOfflineWalk {
protected:
    // The sample profile in a kept folder, then the program on it with the update run on and no
    // network, as a person's start on it.
    void startOnSampleProfile()
    {
        AppHarness::Options options;
        options.profileFolder = m_kept.filePath(QStringLiteral("sample-profile"));
        options.dbKey = QByteArray(32, '\x5a');
        options.withBannerHost = false;
        ASSERT_TRUE(prepareSampleProfile(*options.profileFolder, *options.dbKey));
        replaceHarness(options).startUp();
        Util::setConnectivity(std::make_shared<NoNetwork>());
        startProgram();
        ASSERT_TRUE(click(QStringLiteral("Continue"))) << "the update run's network alert: " << shownTexts();
    }

    QTemporaryDir m_kept;
};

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

// A tap on the wheel where the button's label sits, as the wheel hands its slices their presses.
void tapSector(SectorButton* button)
{
    QWidget* wheel = button->parentWidget();
    const QPointF centre = QRectF(wheel->rect()).center();
    const double radius = 0.8 * std::min(wheel->width(), wheel->height()) / 2;
    const double angle = button->sector().labelAngle;
    const QPoint at = (centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle))).toPoint();
    QTest::mousePress(wheel, Qt::LeftButton, {}, at);
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, at);
}

// The walk a person takes after scripts/run: the universe, a preset loaded, a location chosen and
// "play"; the engine stand-in then reports the location playing. The drawer opens with its menus.
TEST_F(AppSampleProfileTest, APersonReachesAPlayableSoundboardWithTheDrawer)
{
    startOnSampleProfile();
    ASSERT_TRUE(runUntil([] { return !listedUniverses().isEmpty(); })) << shownTexts();
    QTest::mouseClick(shownWidgets<UniverseTile>().first(), Qt::LeftButton);

    ASSERT_TRUE(runUntil([] { return !shownWidgets<ScenePresetScreen>().isEmpty(); })) << shownTexts();
    ScenePresetScreen* presets = shownWidgets<ScenePresetScreen>().first();
    ASSERT_TRUE(runUntil([presets] { return presets->selectedPreset().has_value(); }));
    saveToGallery(window.grab().toImage(), QStringLiteral("app_sample_profile_presets"));
    ASSERT_TRUE(click(QStringLiteral("Load")));

    const auto locations = [] {
        QList<SoundboardLocalButton*> shown;
        for (SoundboardLocalButton* button : shownWidgets<SoundboardLocalButton>()) {
            if (button->location()) {
                shown << button;
            }
        }
        return shown;
    };
    const bool loaded
        = runUntil([&] { return shownWidgets<ScenePresetScreen>().isEmpty() && !locations().isEmpty(); });
    saveToGallery(window.grab().toImage(), QStringLiteral("app_sample_profile_loaded"));
    ASSERT_TRUE(loaded) << shownWidgets<ScenePresetScreen>().size() << " preset screens, "
                        << shownWidgets<SoundboardLocalButton>().size() << " location buttons, "
                        << locations().size() << " with a location";
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));
    SoundboardLocalButton* location = locations().first();
    tapSector(location);
    harness().settle();
    QList<PlaybackControlsPlayButton*> play = shownWidgets<PlaybackControlsPlayButton>();
    ASSERT_EQ(play.size(), 1);
    QTest::mouseClick(play.first(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([location] {
        return location->playbackState().state() == KesaPlaybackState::playing;
    })) << toString(location->playbackState().state()).toStdString();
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
