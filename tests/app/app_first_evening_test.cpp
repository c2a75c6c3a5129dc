// A game master's first evening with the program as scripts/run gives it: a fresh profile against
// the local back end (plain HTTP on the loopback address) signs in, installs the sample and
// reaches the board; on the sample board the sounds, the global ambiences and the combat's win
// and lose music play on the engine stand-in, from the board's own controls; the splash page's wait
// on a content host that does not answer ends at the version check's limit; and the update page's
// wait on a back end that does not answer can be left.
#include "board_walk.h"

#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/entities/global.h"
#include "common/entities/music.h"
#include "common/entities/sound.h"
#include "common/services/server_config/sr_server_config_provider.h"
#include "common/widgets/indicators/custom_bottom_sheet.h"
#include "common/widgets/modal/modal_layer.h"
#include "common/widgets/modal/modal_route.h"
#include "core/navigation/route_rules.h"
#include "core/startup/startup_check/sr_startup_check_version.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/soundboard_body_holders.h"
#include "features/soundboard/view/global_ambience_icon_button.h"
#include "features/soundboard/view/soundboard_body.h"
#include "features/soundboard/view/soundboard_sound_button.h"
#include "routes/content_update/update_orchestrator_page.h"
#include "support/local_backend.h"
#include "support/sample_catalogue.h"

#include <QFile>

namespace sonorell::tests {
namespace {

// The placeholders scripts/run starts from, with the local back end's addresses in place of theirs.
nlohmann::json localSettings(const LocalBackend& backend)
{
    QFile placeholders(QStringLiteral(SONORELL_TEST_DATA_DIR "/../../scripts/dev_protected_settings.json"));
    EXPECT_TRUE(placeholders.open(QIODevice::ReadOnly));
    const auto base = nlohmann::ordered_json::parse(placeholders.readAll().toStdString());
    return nlohmann::json::parse(backend.settings(base).dump());
}

class AppFirstEveningTest : public BoardWalk { };

// The installed presets carry their win and lose music, so combat plays it on the first
// installation too: the start's once-a-version migration ran before there was any preset.
TEST_F(AppFirstEveningTest, AFreshProfileInstallsTheSampleFromTheLocalBackendAndPlaysItsCombatMusic)
{
    LocalBackend local;
    ASSERT_TRUE(local.isListening());
    replaceHarness({ .withBannerHost = false, .protectedSettings = localSettings(local) });
    harness().startUp();
    startProgram();

    // The welcome page of a first installation, its terms, the downloads, the summary.
    ASSERT_TRUE(runUntil([] { return showsText(QStringLiteral("We're glad you're here.")); }))
        << shownTexts();
    ASSERT_TRUE(click(QStringLiteral("Download"))) << shownTexts();
    ASSERT_TRUE(click(QStringLiteral("ACCEPT & CONTINUE"))) << shownTexts();
    ASSERT_TRUE(runUntil([] { return showsText(QStringLiteral("Installation Summary")); })) << shownTexts();
    EXPECT_TRUE(showsText(
        QStringLiteral("Successfully installed: %1 assets.").arg(SampleCatalogue::packages().size() - 1)))
        << shownTexts();
    saveToGallery(window.grab().toImage(), QStringLiteral("app_first_evening_summary"));
    ASSERT_TRUE(click(QStringLiteral("Close")));
    loadFirstPreset();
    playFirstLocation();
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("migrateWinLoseMusic finished")),
        QStringList { QStringLiteral("[Preset] migrateWinLoseMusic finished (migrated=0, failed=0)") });
    ASSERT_NO_FATAL_FAILURE(enterCombat());
    ASSERT_NO_FATAL_FAILURE(playCombatMusic(true, SampleCatalogue::kWinMusicCode));
    ASSERT_NO_FATAL_FAILURE(playCombatMusic(false, SampleCatalogue::kLoseMusicCode));

    // Everything came from the local back end, over plain HTTP.
    EXPECT_EQ(
        local.contentHost().requestsTo(QString::fromLatin1(SRServerConfigProvider::kConfigPath)).size(), 1);
    EXPECT_GE(local.backend().tokenRequestCount(), 1);
    EXPECT_EQ(local.contentHost().requestsTo(QStringLiteral("/p1")).size(), 1);
    EXPECT_TRUE(harness().contentHost().requests().isEmpty());
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
    EXPECT_TRUE(errors.texts().isEmpty()) << errors.texts().join(u'\n').toStdString();
}

// Every control of the sample board does something the stand-in reports: a sound, a global
// ambience, and in combat the win and the lose music the shipped configuration names.
TEST_F(AppFirstEveningTest, TheSampleBoardPlaysSoundsAmbiencesAndCombatMusic)
{
    startOnSampleProfile();
    loadFirstPreset();
    playFirstLocation();

    QStringList sounds;
    SoundboardSoundButton* sword = nullptr;
    for (SoundboardSoundButton* button : shownWidgets<SoundboardSoundButton>()) {
        if (button->sound()) {
            sounds << button->labelText();
            sword = sounds.size() == 1 ? button : sword;
        }
    }
    EXPECT_EQ(sounds.size(), 3) << sounds.join(u',').toStdString();
    ASSERT_NE(sword, nullptr);
    tapSector(sword);
    ASSERT_TRUE(runUntil([sword] {
        const QList<std::shared_ptr<KesaPagePlayback>> playbacks = sword->sound()->allPlaybacks();
        return std::any_of(playbacks.cbegin(), playbacks.cend(), soundsOnTheEngine);
    }));

    // The global ambiences are on the sheet below the panel, which a tap on its bar opens.
    const QList<CustomBottomSheet*> sheet = shownWidgets<CustomBottomSheet>();
    ASSERT_EQ(sheet.size(), 1);
    QTest::mouseClick(sheet.first(), Qt::LeftButton);
    QList<GlobalAmbienceIconButton*> globals;
    ASSERT_TRUE(runUntil([&globals] {
        globals = shownWidgets<GlobalAmbienceIconButton>();
        return globals.size() == 2;
    })) << shownTexts();
    ASSERT_TRUE(runUntil([&globals] { return globals.first()->button() != nullptr; }));
    tap(globals.first()->button());
    ASSERT_TRUE(runUntil([this] {
        const auto& playing = holders().globalSelection().state().playingPlaybacks();
        return !playing.isEmpty() && std::all_of(playing.cbegin(), playing.cend(), soundsOnTheEngine);
    }));
    saveToGallery(window.grab().toImage(), QStringLiteral("app_first_evening_ambiences"));
    // The sheet's route closed, the board is in front again.
    auto* layer = window.findChild<ModalLayer*>();
    ASSERT_TRUE(layer && layer->topRoute());
    layer->topRoute()->close();
    harness().settle();

    ASSERT_NO_FATAL_FAILURE(enterCombat());
    ASSERT_NO_FATAL_FAILURE(playCombatMusic(true, SampleCatalogue::kWinMusicCode));
    saveToGallery(window.grab().toImage(), QStringLiteral("app_first_evening_combat"));
    ASSERT_NO_FATAL_FAILURE(playCombatMusic(false, SampleCatalogue::kLoseMusicCode));

    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
    EXPECT_FALSE(errors.capture.messagesContaining(QStringLiteral("Cannot find Alias")).size() > 0);
}

// A content host that takes the request for the online configuration and never answers, and a
// back end that cannot be reached: the splash page waits no longer than the version check's
// limit, then the program goes on as on a network error: home, the update run's notice, the
// installed sample playing.
TEST_F(AppFirstEveningTest, ASilentContentHostHoldsTheSplashPageNoLongerThanTheCheckLimit)
{
    AppHarness::Options options;
    options.profileFolder = m_kept.filePath(QStringLiteral("sample-profile"));
    options.dbKey = QByteArray(32, '\x5a');
    options.withBannerHost = false;
    ASSERT_TRUE(prepareSampleProfile(*options.profileFolder, *options.dbKey));
    replaceHarness(options).startUp();
    const QString configPath = QString::fromLatin1(SRServerConfigProvider::kConfigPath);
    const auto gate = std::make_shared<ResponseGate>();
    // The answer's head goes out, its body never comes.
    ScriptedResponse silent;
    silent.body = "meta: {version: \"1\", type: config}\n";
    silent.gate = gate;
    harness().contentHost().setResponse("GET", configPath, silent);
    harness().backend().rest().close();
    harness().backend().identity().close();
    startProgram();

    ASSERT_TRUE(harness().runUntil(
        [this, &configPath] { return harness().contentHost().requestsTo(configPath).size() == 1; }));
    const std::chrono::milliseconds asked = harness().timers()->now();
    harness().advance(SRStartupCheckVersion::kCheckLimit - std::chrono::milliseconds(100));
    harness().settle();
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kSplash));
    ASSERT_TRUE(runUntil([this] { return shownPath() != QLatin1String(RouteRules::kSplash); }));
    EXPECT_LE(harness().timers()->now() - asked, SRStartupCheckVersion::kCheckLimit);
    EXPECT_EQ(harness().contentHost().requestsTo(configPath).size(), 1);

    // The update run of the sample profile finds the back end unreachable.
    ASSERT_TRUE(runUntil([] { return showsText(QStringLiteral("Network Error")); })) << shownTexts();
    ASSERT_TRUE(click(QStringLiteral("Cancel"))) << shownTexts();
    loadFirstPreset();
    playFirstLocation();
    gate->open();
    closeProgram();
    // Reported and logged as a network error is, with no dialog of its own.
    ASSERT_EQ(errors.texts().size(), 1) << errors.texts().join(u'\n').toStdString();
    EXPECT_TRUE(errors.texts().first().startsWith(
        QStringLiteral("HttpClientException: No answer before the check gave up")));
}

// A back end that takes the request and never answers: the update page's wait offers "Cancel",
// which leads home at once, and the run's late failure shows no dialog.
TEST_F(AppFirstEveningTest, TheUpdatePagesWaitOnASilentBackendCanBeLeft)
{
    const auto gate = std::make_shared<ResponseGate>();
    ScriptedResponse silent;
    silent.body = R"({"data":[]})";
    silent.gate = gate;
    harness().backend().setRoute(QStringLiteral("/api/v1/assets"), silent);
    harness().startUp();
    startProgram();
    ASSERT_TRUE(runUntil([this] { return shownPath() == QLatin1String(RouteRules::kContentUpdate); }));
    const auto orchestration = harness().get<UpdateOrchestrationBloc>();
    ASSERT_TRUE(runUntil([&] { return orchestration->phase() == UpdateOrchestrationPhase::checkingPlan; }));
    QWidget* cancel = nullptr;
    ASSERT_TRUE(runUntil([&] {
        cancel = window.findChild<QWidget*>(QString::fromLatin1(UpdateOrchestratorPage::kCancelKey));
        return cancel && cancel->isVisible();
    })) << shownTexts();
    saveToGallery(window.grab().toImage(), QStringLiteral("app_first_evening_update_wait"));
    tap(qobject_cast<ButtonBase*>(cancel));
    ASSERT_TRUE(runUntil([this] { return shownPath() == QLatin1String(RouteRules::kHome); })) << shownTexts();
    EXPECT_EQ(orchestration->phase(), UpdateOrchestrationPhase::completed);

    // The request ends later (here: the back end answers nothing useful); nothing is shown for it.
    // Waiting for the run's end also keeps its retries from running on into the next test.
    gate->open();
    ASSERT_TRUE(runUntil([this] {
        return !errors.capture
                    .messagesContaining(QStringLiteral("The update run ended before its planning failed"))
                    .isEmpty();
    }));
    EXPECT_EQ(orchestration->phase(), UpdateOrchestrationPhase::completed);
    EXPECT_FALSE(showsText(QStringLiteral("Network Error")));
    closeProgram();
}

} // namespace
} // namespace sonorell::tests
