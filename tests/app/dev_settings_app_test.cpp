// The developer settings over the application's wiring: the harness's secure store behind the
// real PersistentStorage, the encrypted database with one public and one private music map.
#include "common/models/alias/installed_content_fixture.h"
#include "support/app_harness.h"
#include "support/gui/widget_render.h"
#include "support/log_capture.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/constants/app_switches.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/models/locsit_music_map_asset/locsit_music_map_asset.h"
#include "common/utils/task_utils.h"
#include "common/widgets/switches/gradient_switch.h"
#include "common/widgets/switches/gradient_switch_tile.h"
#include "features/drawer/view/dev_menu/dev_settings_screen.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Each test opens the screen itself, in a window of the size it needs, because the layout section
// depends on that size. The switches are process-wide, so the fixture sets them before and clears
// them after.
class DevSettingsAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.start();
        // The start-up read the flags from the empty store.
        appSwitches() = AppSwitches { .enablePulsatingPlayButton = true, .preferPrivateAssets = true };
    }
    void TearDown() override
    {
        // Closes from the top down and drains after each close, so that routeCount() falls before
        // the loop tests it again. The window is null if a test failed before opening one.
        while (window && window->layer()->routeCount() > 0) {
            window->top()->close();
            drainDialogEvents();
        }
        // The window goes before the harness stops, because the screen was opened on a scope of
        // that harness.
        window.reset();
        harness.settle();
        harness.stop();
        // Back to the defaults, so the flags switched here do not reach other tests in the
        // process.
        appSwitches() = AppSwitches {};
    }

    // Opens the screen in a new window and returns once its values are loaded. The reference lives
    // as long as the screen: closing it or calling open() again ends it.
    DevSettingsScreen& open(QSize size)
    {
        window = std::make_unique<DialogWindow>(size);
        startDetached(DevSettingsScreen::open(&window->host, harness.childScope()));
        drainDialogEvents();
        auto* screen = qobject_cast<DevSettingsScreen*>(window->top()->content());
        // An EXPECT, because GoogleTest's ASSERT macros cannot be used in a function that returns
        // a value.
        EXPECT_NE(screen, nullptr);
        // Loading runs on after the screen shows. Tiles read before it ends could still hold
        // values that are not the stored ones.
        EXPECT_TRUE(harness.runUntil([&] { return screen->isLoaded(); }));
        drainDialogEvents();
        return *screen;
    }
    void tapTile(DevSettingsScreen& screen, const char* title)
    {
        GradientSwitchTile* tile = screen.tile(QString::fromLatin1(title));
        ASSERT_NE(tile, nullptr);
        // Clicks the title and not the switch, so the tests also show that the row as a whole
        // reacts.
        QTest::mouseClick(tile->titleLabel(), Qt::LeftButton);
        harness.settle();
    }
    // Reads the harness's secure store directly, past the storage layer, so a value held only in
    // memory would not count. A missing key gives a null string.
    QString stored(const char* key) { return harness.secureStore().values.value(QString::fromLatin1(key)); }

    AppHarness harness;
    std::unique_ptr<DialogWindow> window;
};

TEST_F(DevSettingsAppTest, AFirstStartShowsPulsatingAndPreferPrivateOnAndEachSwitchIsStoredAndApplied)
{
    DevSettingsScreen& screen = open({ 360, 800 });
    EXPECT_EQ(screen.titleLabel()->text(), QStringLiteral("Dev Settings"));
    // Ties each row's title to its storage key and its flag. The member pointer lets one loop read
    // whichever flag belongs to the row.
    const struct {
        const char* title;
        const char* key;
        bool AppSwitches::*flag;
        bool initial;
    } switches[] = {
        { DevSettingsScreen::kFormula8, "devUseAlternativeFormula8", &AppSwitches::useAlternativeFormula8,
            false },
        { DevSettingsScreen::kPulsating, "devEnablePulsatingPlayButton",
            &AppSwitches::enablePulsatingPlayButton, true },
        { DevSettingsScreen::kPreferPrivate, "devPreferPrivateAssets", &AppSwitches::preferPrivateAssets,
            true },
        { DevSettingsScreen::kForceStandard, "devForceStandardLayout", &AppSwitches::forceStandardLayout,
            false },
        { DevSettingsScreen::kCompactSliders, "devShowCompactSliders", &AppSwitches::showCompactSliders,
            false },
    };
    for (const auto& s : switches) {
        // The tile and the process-wide flag are checked apart, since a tile could show a value
        // that is not in force.
        EXPECT_EQ(screen.tile(QString::fromLatin1(s.title))->value(), s.initial) << s.title;
        EXPECT_EQ(appSwitches().*s.flag, s.initial) << s.title;
    }
    saveToGalleryInBothPalettes(window->host, QStringLiteral("dev_settings_small"));

    // Compact sliders first: switching the standard layout on hides its row.
    for (auto s = std::rbegin(switches); s != std::rend(switches); ++s) {
        tapTile(screen, s->title);
        // One tap inverts the start value. Pulsating starts as true, so "false" must be stored,
        // the flag must be false and the switch must stand at off.
        EXPECT_EQ(stored(s->key), s->initial ? QStringLiteral("false") : QStringLiteral("true")) << s->title;
        EXPECT_EQ(appSwitches().*s->flag, !s->initial) << s->title;
        EXPECT_EQ(screen.tile(QString::fromLatin1(s->title))->gradientSwitch()->value(), !s->initial)
            << s->title;
    }
}

TEST_F(DevSettingsAppTest, TheLayoutSectionFollowsTheWindowAndForceStandardLayoutHidesCompactSliders)
{
    // At 800 wide the layout section is hidden. Narrowing the same window to 360 must bring it up
    // without reopening the screen.
    DevSettingsScreen& large = open({ 800, 900 });
    EXPECT_FALSE(large.layoutHeader()->isVisible());
    EXPECT_FALSE(large.tile(QString::fromLatin1(DevSettingsScreen::kForceStandard))->isVisible());
    EXPECT_FALSE(large.tile(QString::fromLatin1(DevSettingsScreen::kCompactSliders))->isVisible());
    window->host.resize(360, 800);
    drainDialogEvents();
    EXPECT_TRUE(large.layoutHeader()->isVisible());
    // Closed before the next open(), which replaces the window. The reference named large must not
    // be used after this.
    window->top()->close();
    drainDialogEvents();

    DevSettingsScreen& small = open({ 360, 800 });
    GradientSwitchTile* compact = small.tile(QString::fromLatin1(DevSettingsScreen::kCompactSliders));
    EXPECT_TRUE(small.layoutHeader()->isVisible());
    EXPECT_TRUE(compact->isVisible());
    tapTile(small, DevSettingsScreen::kCompactSliders);
    tapTile(small, DevSettingsScreen::kForceStandard);
    EXPECT_FALSE(compact->isVisible());
    tapTile(small, DevSettingsScreen::kForceStandard);
    EXPECT_TRUE(compact->isVisible());
    // Hiding the row leaves its value alone: compact sliders were switched on before the row
    // vanished and are still on when it returns.
    EXPECT_TRUE(compact->value());
}

TEST_F(DevSettingsAppTest, PreferPrivateAssetsSwitchedTwiceMarksTheFirstPublicMapDirtyTwice)
{
    InitialisedLogCapture log;
    const std::shared_ptr<DbAliasDataProvider> aliases = DbAliasDataProvider::instance();
    // Writes an alias with its music map straight to the database. Without a backend id the map is
    // private; with one, such as 11, it is public.
    const auto install = [&](const QString& code, std::optional<qint64> backendId) {
        const LocSitMusicMapAsset map = InstalledVariants::map(backendId, QStringLiteral("PC-") + code);
        waitForTask(aliases->create(Alias(aliasModel(code, backendId, QStringLiteral("PC-") + code),
            std::make_shared<const LocSitMusicMapAsset>(map))));
    };
    // The private map goes in first, so taking simply the first map would mark the wrong one.
    install(QStringLiteral("MAP-PRIVATE"), std::nullopt);
    install(QStringLiteral("MAP-PUBLIC"), 11);
    // Reads the alias anew from the database each time, so it sees what was stored. An unknown
    // code gives a null string, and a variant that is no music map would throw at the reference
    // cast.
    const auto hashOf = [&](const char* code) {
        const std::optional<Alias> alias = waitForTask(aliases->read(QString::fromLatin1(code)));
        return alias
            ? dynamic_cast<const LocSitMusicMapAsset&>(*alias->assetVariant()).orrinAssetVariantHash()
            : QString();
    };
    DevSettingsScreen& screen = open({ 800, 900 });

    tapTile(screen, DevSettingsScreen::kPreferPrivate);
    ASSERT_TRUE(harness.runUntil([&] { return hashOf("MAP-PUBLIC") == QLatin1String("dirty"); }));
    tapTile(screen, DevSettingsScreen::kPreferPrivate);
    const QString marked
        = QStringLiteral("Marked public srmap dirty to force a table rebuild on the next content sync");
    // The hash is already "dirty" from the first tap, so it cannot show the second marking. The
    // count of log lines can.
    ASSERT_TRUE(harness.runUntil([&] { return log.messagesContaining(marked).size() == 2; }));

    EXPECT_EQ(hashOf("MAP-PRIVATE"), QStringLiteral("hash"));
    // The flag began as true, so two taps lead through false back to true, in the store as well as
    // in the running program.
    EXPECT_EQ(stored("devPreferPrivateAssets"), QStringLiteral("true"));
    EXPECT_TRUE(appSwitches().preferPrivateAssets);
}

} // namespace
