/*
 * Runs the music bench screen against the simulated engine and checks what reaches the playback
 * there: selection, fade, layer volumes and the mood and intensity parameters. The fixture puts
 * two musics on disk and in the alias store, builds the program's root and records a main volume;
 * a test then opens the bench, taps rows and moves time forward through the harness. Results are
 * read back partly from the screen's state and partly from the simulation through the playback's
 * handle. Expected volumes come from the music's own calculation, so the tests check which mood,
 * curve and intensity the bench feeds it, not the formula.
 */
#include "support/app_harness.h"
#include "support/engine_sim.h"
#include "support/flat_layer.h"
#include "support/gui/widget_render.h"
#include "support/reported_errors.h"
#include "support/virtual_animation_clock.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/entities/music.h"
#include "common/models/alias/alias.h"
#include "common/models/music_asset/music_asset.h"
#include "common/services/playback_factory/music_playback_factory.h"
#include "common/services/recover/recover_service.h"
#include "common/utils/task_utils.h"
#include "core/global_data/global_data.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/native/kesa_native_playback_stack.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/drawer/view/dev_menu/dev_menu_control_panel_container_view.h"
#include "features/drawer/view/dev_menu/play_music_screen.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/extensions/kesa_page_playback_extension.h"
#include "features/soundboard/utils/playback_levels_smoother.h"
#include "common/widgets/indicators/custom_bottom_sheet.h"
#include "common/widgets/slider/sr_slider.h"
#include "features/soundboard/utils/slider_labels.h"
#include "features/soundboard/view/slider_style.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Two musics of the stand-in's tracks file, each in a folder of its own; their names sort
// differently by code unit than by letter ("Zephyr" before "battle").
struct BenchMusic {
    // Identifies the music throughout: it goes into the alias tag, and row() and tapRow() compare
    // it with the codes the screen reports.
    const char* code;
    const char* name;
    // Must parse as a UUID and differ between musics, as it is both the asset's id and the name of
    // its content folder.
    const char* assetId;
    // The page inside the tracks file that this music plays; the first playing test compares the
    // playback's page with it.
    const char* page;
};
const BenchMusic kBattle { "MUS-BATTLE", "battle", "0e000000-0000-4000-8000-000000000001",
    "44444444-5555-4666-8777-888888888801" };
const BenchMusic kZephyr { "MUS-ZEPHYR", "Zephyr", "0e000000-0000-4000-8000-000000000002",
    "44444444-5555-4666-8777-888888888802" };

// Dark favours the first layer, bright the second, so every mood gives other volumes.
std::vector<Layer> benchLayers()
{
    // The two lists mirror each other: the outer entries swap 1.0 and 0.2, while the middle ones
    // are both 0.6.
    return { flatLayer(0, 0.4, { 1.0, 0.6, 0.2 }), flatLayer(1, 0.4, { 0.2, 0.6, 1.0 }) };
}

std::vector<float> layerVolumes(const KesaPagePlayback& playback)
{
    // Room for the two layers of benchLayers(). The same count is passed to the call that fills
    // the buffer, so both must change with the number of layers.
    std::vector<float> volumes(2);
    KESASIM(kesasim_playback_layer_volumes)(playback.handle(), volumes.data(), 2);
    return volumes;
}

::testing::AssertionResult volumesNear(const std::vector<float>& actual, const QList<double>& expected)
{
    // Compared first because the loop below takes its bounds from expected and uses them to index
    // actual.
    if (static_cast<qsizetype>(actual.size()) != expected.size()) {
        return ::testing::AssertionFailure() << "sizes differ";
    }
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The engine's values are floats and the expected ones doubles: 0.6 as a float is already
        // off by about 2e-8, so exact equality would fail. The tolerance lies far above such
        // rounding.
        if (std::abs(actual[i] - expected[i]) > 1e-4) {
            return ::testing::AssertionFailure()
                << "layer " << i << ": " << actual[i] << " instead of " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

float parameter(const KesaPagePlayback& playback, const char* name)
{
    return KESASIM(kesasim_playback_parameter)(playback.handle(), name);
}

bool selected(const KesaPagePlayback& playback)
{
    return KESASIM(kesasim_playback_selected)(playback.handle()) == 1;
}

// The bench on a window of the program after its start-up, the stand-in on its manual clock,
// the play-state snapshot holding a main volume of 0.6, and the music curve apart from the
// combat one.
class MusicTestBenchTest : public ::testing::Test {
protected:
    // The musics are stored after the start-up but before the root is built, so they are already
    // there for whatever is built on it. The volume is recorded last and waited for, so a bench
    // opened by the test finds it in place.
    void SetUp() override
    {
        harness.startUp();
        // A virtual call works here because gtest runs SetUp on the fully constructed fixture;
        // from the base constructor it would not reach the derived override.
        if (withMusic()) {
            for (const BenchMusic& music : { kBattle, kZephyr }) {
                install(music);
            }
        }
        harness.buildRoot();
        waitForTask(harness.get<RecoverService>()->recordSlider(QStringLiteral("mainVolume"), 0.6));
    }

    void TearDown() override
    {
        // Closes from the top down and drains events before the count is read again. A test that
        // closed its bench itself arrives with a count of 0 and skips the loop.
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        // What went with the routes reports on the next turns.
        harness.settle();
        drainDialogEvents();
        // Nothing the bench did, nor its closing, reached the central handler.
        EXPECT_TRUE(errors.capture.messagesContaining(QStringLiteral("Error/Exception (id=")).isEmpty());
        harness.stop();
    }

    virtual bool withMusic() const { return true; }

    // Gives one music its file under contentPath/assetId and its alias record with the asset and
    // layers. It returns void because gtest's ASSERT macros need that.
    void install(const BenchMusic& music)
    {
        const QString folder
            = GlobalData::instance().filePaths.contentPath + QLatin1Char('/') + music.assetId;
        ASSERT_TRUE(QDir().mkpath(folder));
        // QFile::copy does not overwrite and returns false when the target exists, so each music
        // needs a folder that holds no tracks file yet.
        ASSERT_TRUE(QFile::copy(QStringLiteral(SONORELL_TEST_DATA_DIR "/engine/tracks.kesamodel"),
            folder + QStringLiteral("/tracks.kesamodel")));
        const QString code = QString::fromLatin1(music.code);
        const AliasModel model({ .name = QString::fromLatin1(music.name),
            .tags = { QStringLiteral("aliasProductionCode=") + code, QStringLiteral("universe=Sea") } });
        // The last field, "tracks", equals the copied file's name without its extension.
        const AssetVariantFields fields { UuidValue(QString::fromLatin1(music.assetId)), 5,
            QStringLiteral("hash"), QStringLiteral("PC-") + code, QStringLiteral("tracks") };
        waitForTask(DbAliasDataProvider::instance()->create(Alias(model,
            std::make_shared<const MusicAsset>(
                fields, UuidValue(QString::fromLatin1(music.page)), std::nullopt, benchLayers()))));
    }

    // Opens the bench with the scope's collaborators except for the curves, then gives events and
    // 10 ms of time to the screen before a test looks at it.
    PlayMusicScreen* openBench()
    {
        PlayMusicCollaborators collaborators = PlayMusicCollaborators::fromScope(*harness.scope());
        // Flat curves of 1.0 for music and 0.5 for combat. The tests repeat these numbers when
        // they calculate expected volumes, so a change here must be made there too.
        collaborators.targetCurves
            = TargetCurves(flatCurve(1.0), flatCurve(0.5), Formula::defaults(), Formula::defaults());
        // Has to be taken before the collaborators are moved into the screen. Sharing it lets a
        // test see whether a control change started the smoothing timer.
        smoother = collaborators.levelsSmoother;
        auto* screen = new PlayMusicScreen(harness.scope(), std::move(collaborators));
        startDetached(DevScreenFrame::open(&window.host, screen, harness.childScope()));
        drainDialogEvents();
        harness.advance(std::chrono::milliseconds(10));
        return screen;
    }

    // Searches by code, since the rows' order follows the names and not the order of installation.
    PlayMusicRow* row(PlayMusicScreen& screen, const BenchMusic& music) const
    {
        for (PlayMusicRow* candidate : screen.rows()) {
            if (candidate->aliasProductionCode() == QLatin1String(music.code)) {
                return candidate;
            }
        }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and the null stops tapRow() at its own check.
        ADD_FAILURE() << "no row " << music.code;
        return nullptr;
    }

    // A tap on the row, then engine time until the bench took it in.
    void tapRow(PlayMusicScreen& screen, const BenchMusic& music)
    {
        PlayMusicRow* target = row(screen, music);
        ASSERT_NE(target, nullptr);
        // A tap is expected to flip this: a music that was not current becomes current, and the
        // playing one stops being it. The same helper therefore serves both starting and stopping.
        const bool wasCurrent = screen.state().currentCode() == QLatin1String(music.code);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        // Ends as soon as the state has flipped, or after 50 steps of 10 ms, that is 500 ms. The
        // assertion after the loop tells the two apart.
        for (int i = 0; i < 50 && (screen.state().currentCode() == QLatin1String(music.code)) == wasCurrent;
             ++i) {
            harness.advance(std::chrono::milliseconds(10));
        }
        ASSERT_NE(screen.state().currentCode() == QLatin1String(music.code), wasCurrent);
    }

    // Lists every row showing the pause icon, in row order, so comparing with a one-element list
    // also proves that no other row shows it.
    QStringList pauseIcons(PlayMusicScreen& screen) const
    {
        QStringList codes;
        for (PlayMusicRow* candidate : screen.rows()) {
            if (candidate->showsPause()) {
                codes << candidate->aliasProductionCode();
            }
        }
        return codes;
    }

    // Declared first, so it is constructed before the harness and the window and destroyed after
    // them.
    ReportedErrors errors { true };
    AppHarness harness;
    // The height matters: at 900 the sheet has no preview, and the last test shrinks the window to
    // 600 to get one.
    DialogWindow window { { 800, 900 } };
    // Null until openBench() has run.
    std::shared_ptr<PlaybackLevelsSmoother> smoother;
};

class MusicTestBenchWithoutMusicTest : public MusicTestBenchTest {
protected:
    bool withMusic() const override { return false; }
};

} // namespace

TEST_F(MusicTestBenchWithoutMusicTest, ShowsTheLoadingIndicatorForAsLongAsItIsOpen)
{
    PlayMusicScreen* screen = openBench();
    // The long wait would catch an indicator that goes away late, not just one missing at the
    // start.
    harness.advance(std::chrono::seconds(5));
    EXPECT_TRUE(screen->isLoadingShown());
    EXPECT_TRUE(screen->rows().isEmpty());
    saveToGalleryInBothPalettes(window.host, QStringLiteral("music_test_bench_empty"));
}

TEST_F(MusicTestBenchTest, PlayingARowSelectsItsPageWithBalancedVolumesAndBothParameters)
{
    PlayMusicScreen* screen = openBench();
    ASSERT_FALSE(screen->isLoadingShown());
    QStringList names;
    for (PlayMusicRow* candidate : screen->rows()) {
        names << candidate->text();
    }
    // 'Z' is 0x5A and 'b' is 0x62, so code-unit order puts Zephyr first although battle was
    // installed first. A case-insensitive sort would turn this round.
    EXPECT_EQ(names, QStringList({ "Zephyr", "battle" }));
    EXPECT_TRUE(pauseIcons(*screen).isEmpty());

    tapRow(*screen, kBattle);
    EXPECT_EQ(pauseIcons(*screen), QStringList { "MUS-BATTLE" });
    const std::shared_ptr<Music> music = screen->state().currentMusic();
    ASSERT_TRUE(music && music->playback());
    const KesaPagePlayback& playback = *music->playback();
    EXPECT_EQ(playback.page()->uuid(), QUuid(QString::fromLatin1(kBattle.page)));
    EXPECT_TRUE(selected(playback));
    EXPECT_EQ(KESASIM(kesasim_playback_adaptive)(playback.handle()), 0);
    // Mood 1, the music curve and intensity 0.5 are the values the bench starts with, as no
    // control has been touched.
    EXPECT_TRUE(
        volumesNear(layerVolumes(playback), music->calculateBalancedLayerVolumes(1, flatCurve(1.0), 0.5)));
    EXPECT_FLOAT_EQ(parameter(playback, "mood"), static_cast<float>(moodParameterValue(1)));
    EXPECT_FLOAT_EQ(parameter(playback, "intensity"), 0.5F);
    // The Music stack plays at the snapshot's main volume.
    const std::shared_ptr<KesaPlaybackStack> stack = music->page()->stack();
    uint32_t fade = 0;
    EXPECT_FLOAT_EQ(KESASIM(kesasim_stack_volume)(stack->nativeStack().handle()->handle(), &fade), 0.6F);
    EXPECT_EQ(screen->state().loadedPages().size(), 1);
    saveToGalleryInBothPalettes(window.host, QStringLiteral("music_test_bench_playing"));
}

TEST_F(MusicTestBenchTest, TappingThePlayingRowUnselectsAtOnceAndTheControlsFollowItUntilItStops)
{
    PlayMusicScreen* screen = openBench();
    tapRow(*screen, kBattle);
    const std::shared_ptr<Music> music = screen->state().currentMusic();
    ASSERT_TRUE(music && music->playback());
    // Held separately because the music drops its playback once it has stopped; this copy keeps
    // the handle readable for the checks in between.
    const std::shared_ptr<KesaPagePlayback> playback = music->playback();

    tapRow(*screen, kBattle);
    EXPECT_FALSE(selected(*playback));
    EXPECT_EQ(KESASIM(kesasim_playback_fade)(playback->handle()), 0);
    EXPECT_TRUE(pauseIcons(*screen).isEmpty());
    EXPECT_EQ(screen->state().lastSelectedMusic(), music);

    // Until the engine reports it stopped the controls still set its parameters, smoothing nothing.
    const std::vector<float> before = layerVolumes(*playback);
    screen->controlPanel()->intensity().setIntensity(0.8);
    screen->controlPanel()->mood().setMood(2);
    harness.settle();
    EXPECT_FLOAT_EQ(parameter(*playback, "intensity"), 0.8F);
    EXPECT_FLOAT_EQ(parameter(*playback, "mood"), 1.0F);
    EXPECT_FALSE(smoother->isTimerActive());
    // Exact equality is right here: nothing should write the volumes between the two readings, so
    // no rounding can enter.
    EXPECT_EQ(layerVolumes(*playback), before);

    // Stopped: the playback is destroyed and the controls reach nothing any more.
    harness.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(music->playback(), nullptr);
    // Has no expectation of its own. An error reported because the playback is gone would fail the
    // check in TearDown.
    screen->controlPanel()->intensity().setIntensity(0.3);
    harness.settle();

    // Played again: the page was loaded once and is kept.
    tapRow(*screen, kBattle);
    EXPECT_EQ(screen->state().loadedPages().size(), 1);
    EXPECT_EQ(pauseIcons(*screen), QStringList { "MUS-BATTLE" });
}

TEST_F(MusicTestBenchTest, ASecondRowStartsItsMusicWithoutTheBenchStoppingTheFirst)
{
    PlayMusicScreen* screen = openBench();
    tapRow(*screen, kBattle);
    const std::shared_ptr<KesaPagePlayback> first = screen->state().currentMusic()->playback();
    // Read before the second tap, to be compared with the value after it.
    const std::int64_t firstFade = KESASIM(kesasim_playback_fade)(first->handle());
    tapRow(*screen, kZephyr);
    const std::shared_ptr<KesaPagePlayback> second = screen->state().currentMusic()->playback();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(selected(*second));
    EXPECT_EQ(pauseIcons(*screen), QStringList { "MUS-ZEPHYR" });
    EXPECT_EQ(screen->state().loadedPages().size(), 2);
    // The bench never unselects the first (that would be an instant fade); on the Music stack the
    // engine itself moves over from it to the newly selected page.
    EXPECT_EQ(KESASIM(kesasim_playback_fade)(first->handle()), firstFade);
    // Gives the check above its meaning: unselecting through the bench sets a fade of 0, so had
    // the fade been 0 from the start, such a call would leave no trace.
    EXPECT_NE(firstFade, 0);
}

TEST_F(MusicTestBenchTest, BrightMoodSetsItsParameterAndSmoothsTheLayersOverTheWindow)
{
    PlayMusicScreen* screen = openBench();
    tapRow(*screen, kBattle);
    const std::shared_ptr<Music> music = screen->state().currentMusic();
    const KesaPagePlayback& playback = *music->playback();
    const QList<double> from = music->calculateBalancedLayerVolumes(1, flatCurve(1.0), 0.5);
    const QList<double> to = music->calculateBalancedLayerVolumes(2, flatCurve(1.0), 0.5);
    // If both moods gave equal volumes, the halfway and end checks below would pass without any
    // movement.
    ASSERT_NE(from, to);

    // A view of the test's own on the panel's mood control, so its label shows that a change made
    // on the control reaches a view.
    DevMoodsControlsView mood(screen->controlPanel()->mood(), *harness.scope());
    mood.show();
    screen->controlPanel()->mood().setMood(2);
    harness.settle();
    EXPECT_EQ(mood.slider()->label(), QStringLiteral("Bright"));
    EXPECT_FLOAT_EQ(parameter(playback, "mood"), 1.0F);
    EXPECT_EQ(screen->state().previousMood(), 1);
    EXPECT_TRUE(smoother->isTimerActive());

    // Half way through the 2000 ms window the layers stand between the two moods, at its end on
    // the bright ones.
    harness.advance(std::chrono::milliseconds(1000));
    const std::vector<float> halfway = layerVolumes(playback);
    for (int i = 0; i < 2; ++i) {
        // Expects the plain average of both ends, as a linear move gives after 1000 of 2000 ms.
        EXPECT_NEAR(halfway[i], (from[i] + to[i]) / 2, 0.02) << "layer " << i;
    }
    harness.advance(std::chrono::milliseconds(1000));
    EXPECT_TRUE(volumesNear(layerVolumes(playback), to));

    // With combat on, the next change moves toward the combat curve.
    QTest::mouseClick(screen->combatSwitch(), Qt::LeftButton);
    EXPECT_TRUE(screen->state().combat());
    screen->controlPanel()->intensity().setIntensity(0.7);
    // The 2000 ms window plus 100 ms to spare. The expected values keep mood 2 from before and
    // take the combat curve and the new intensity.
    harness.advance(std::chrono::milliseconds(2100));
    EXPECT_TRUE(
        volumesNear(layerVolumes(playback), music->calculateBalancedLayerVolumes(2, flatCurve(0.5), 0.7)));
    EXPECT_FLOAT_EQ(parameter(playback, "intensity"), 0.7F);
}

TEST_F(MusicTestBenchTest, IntensityLabelsAreBrightOnBothSidesOfABoundary)
{
    PlayMusicScreen* screen = openBench();
    DevIntensityControlsView view(screen->controlPanel()->intensity(), *harness.scope());
    view.show();
    // The starting intensity of 0.5 lies on the boundary between the first two labels, so both are
    // marked before any change.
    EXPECT_EQ(view.labels()->marked(), QList<bool>({ true, true, false }));
    // Rises through the range: 0.3 marks the first label alone, 0.5 the first two, 0.75 the middle
    // one alone and 1.0 the last two.
    const struct {
        double intensity;
        QList<bool> bright;
    } cases[] = {
        { 0.0, { true, false, false } },
        { 0.3, { true, false, false } },
        { 0.5, { true, true, false } },
        { 0.75, { false, true, false } },
        { 1.0, { false, true, true } },
    };
    for (const auto& c : cases) {
        screen->controlPanel()->intensity().setIntensity(c.intensity);
        harness.settle();
        EXPECT_EQ(view.labels()->marked(), c.bright) << c.intensity;
        EXPECT_DOUBLE_EQ(screen->state().intensity(), c.intensity);
    }
}

TEST_F(MusicTestBenchTest, MusicPlaysOnAfterTheBenchCloses)
{
    PlayMusicScreen* screen = openBench();
    tapRow(*screen, kBattle);
    const std::shared_ptr<Music> music = screen->state().currentMusic();
    // Playback and page are taken before the close, so that nothing afterwards has to go through
    // the screen.
    const std::shared_ptr<KesaPagePlayback> playback = music->playback();
    const std::shared_ptr<KesaPage> page = music->page();
    window.top()->close();
    drainDialogEvents();
    // Far longer than the 200 ms after which an unselected playback is gone in the stopping test,
    // so a stop caused by the close would show by now.
    harness.advance(std::chrono::seconds(3));
    EXPECT_EQ(window.layer()->routeCount(), 0);
    EXPECT_TRUE(page->loaded());
    EXPECT_TRUE(playback->isValid());
    EXPECT_TRUE(selected(*playback));
    EXPECT_EQ(playback->state(), KesaPlaybackState::playing);
}

TEST_F(MusicTestBenchTest, TheSheetShowsTheIntensitySliderBelowItsHandleOnlyOnASmallWindow)
{
    // Created before the sheet is opened, so that the entrance advances only by the steps given
    // below.
    VirtualAnimationClock animations;
    PlayMusicScreen* screen = openBench();
    DevMenuControlPanelContainerView* panel = screen->controlPanel();
    ASSERT_NE(panel->sheet(), nullptr);
    EXPECT_EQ(panel->sheet()->preview(), nullptr);

    // Opened, the sheet holds the intensity panel, the gap and the mood panel.
    ModalRoute* sheet = panel->sheet()->showBottomSheet();
    ASSERT_NE(sheet, nullptr);
    // The sheet's entrance frame by frame, after which its sliders are painted.
    for (int frame = 0; frame < 20; ++frame) {
        animations.advance(std::chrono::milliseconds(50));
        drainDialogEvents();
    }
    EXPECT_EQ(sheet->content()->findChildren<DevIntensityControlsView*>().size(), 1);
    EXPECT_EQ(sheet->content()->findChildren<DevMoodsControlsView*>().size(), 1);
    saveToGalleryInBothPalettes(window.host, QStringLiteral("music_test_bench_sheet"));
    sheet->close();
    drainDialogEvents();

    window.host.resize(800, 600);
    drainDialogEvents();
    // Asked for again after the resize instead of relying on a pointer from before it.
    ASSERT_NE(panel->sheet(), nullptr);
    // qobject_cast gives null for a missing preview as well as for a widget of another type, so
    // one check covers both.
    EXPECT_NE(qobject_cast<DevIntensityControlsView*>(panel->sheet()->preview()), nullptr);
    saveToGalleryInBothPalettes(window.host, QStringLiteral("music_test_bench_small"));
}
