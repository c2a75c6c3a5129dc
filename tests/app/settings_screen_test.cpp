/*
 * Drives the settings screen with real clicks and checks where each switch ends up: in the secure
 * store, in the global `appSwitches()`, in the palette and in the scene configuration. Most cases
 * use the harness's in-memory store. The two about closing at a bad moment use a store behind a
 * gate, so that a load or a write can be held while the screen goes away. Switches and palettes
 * are global state, so the fixture puts them back after each test.
 */
#include "support/app_harness.h"
#include "support/gui/widget_render.h"
#include "support/loopback_server.h"
#include "support/palette_reset.h"
#include "support/qt_printers.h"
#include "support/recording_exit.h"
#include "support/virtual_animation_clock.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/utils/app_restart.h"
#include "common/utils/task_utils.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/switches/gradient_switch_tile.h"
#include "features/drawer/view/settings/settings_screen.h"
#include "features/soundboard/services/scene_details_config.h"
#include "platform/secure_store/i_secure_key_value_store.h"

#include <QLabel>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using Switch = SettingsScreen::Switch;

// The secure store in memory, holding every read and write back until the gate opens.
class GatedSecureStore final : public ISecureKeyValueStore {
public:
    // The strings are taken by value because the coroutine may be suspended at the gate long after
    // the caller's arguments are gone. The map is looked up after the wait, so a held read sees
    // what is stored when it resumes. A missing key gives `nullopt`, which keeps it apart from a
    // stored empty string.
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_await waitForGate();
        std::optional<QString> value;
        if (values.contains(key)) {
            value = values.value(key);
        }
        co_return value;
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        co_await waitForGate();
        // The map changes only after the gate opens, so a held write is not yet visible in
        // `values`.
        values.insert(key, value);
    }
    QCoro::Task<void> remove(QString key) override
    {
        co_await waitForGate();
        values.remove(key);
    }

    // Releases only the waiters of the current gate. Open it before calling `hold()`, because
    // operations waiting on a replaced gate are not reached from here.
    void open() { m_gate->open(); }
    // Holds back what comes next until open() again.
    void hold() { m_gate = std::make_shared<ResponseGate>(); }

    QHash<QString, QString> values;

private:
    QCoro::Task<void> waitForGate()
    {
        // The local copy keeps this gate alive while the coroutine is suspended, even if `hold()`
        // puts another one in `m_gate`.
        const std::shared_ptr<ResponseGate> gate = m_gate;
        // Waiting for a signal catches only a later emission, so an operation arriving at an
        // already open gate must pass straight through or it would hang.
        if (!gate->isOpen()) {
            co_await qCoro(gate.get(), &ResponseGate::opened);
        }
    }

    std::shared_ptr<ResponseGate> m_gate = std::make_shared<ResponseGate>();
};

// The settings screen over the program after its start-up, on an empty secure store.
class SettingsScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.start();
        sceneDetails = harness.get<SceneDetailsConfig>();
        // Counts the notifications, so that a test can compare the number before and after a tap.
        QObject::connect(sceneDetails.get(), &SceneDetailsConfig::changed, [this] { ++sceneDetailsChanges; });
    }

    void TearDown() override
    {
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        // The switches and the palette outlive the fixture, so without these two resets one test's
        // choices would leak into the next.
        appSwitches() = saved;
        resetPalettes();
        harness.stop();
    }

    SettingsScreen* open(std::shared_ptr<const AppScope> scope = nullptr)
    {
        // The opening task is started detached instead of awaited, so the test can go on working
        // with the screen. Draining the events then lets the screen appear. Without a scope
        // argument the harness's own scope is used, and the result is null if another kind of
        // content is on top.
        startDetached(SettingsScreen::open(&window.host, scope ? scope : harness.scope()));
        drainDialogEvents();
        return qobject_cast<SettingsScreen*>(window.top()->content());
    }

    // A scope whose secure store answers only once its gate is open.
    std::shared_ptr<AppScope> gatedScope()
    {
        // Storage over the gated store is provided on a child scope, so a test chooses it by
        // passing this scope to `open()`.
        std::shared_ptr<AppScope> scope = harness.childScope();
        scope->provide<PersistentStorage>(std::make_shared<PersistentStorage>(gated));
        return scope;
    }

    void tapTile(SettingsScreen* screen, Switch which)
    {
        GradientSwitchTile* tile = screen->tile(which);
        ASSERT_NE(tile, nullptr);
        // The click goes to the tile itself, 4 pixels in from its top left corner, and not to a
        // particular control inside it.
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(4, 4));
        drainDialogEvents();
    }

    // A key that was never written gives an empty string, which matches neither "true" nor
    // "false".
    QString stored(const char* key) { return harness.secureStore().values.value(QString::fromLatin1(key)); }

    AppHarness harness;
    VirtualAnimationClock frames;
    // Bound while the fixture is constructed, so `harness` has to stay declared above it.
    RecordingExit& exit = harness.exits();
    DialogWindow window;
    std::shared_ptr<SceneDetailsConfig> sceneDetails;
    std::shared_ptr<GatedSecureStore> gated = std::make_shared<GatedSecureStore>();
    int sceneDetailsChanges = 0;
    // Copied during construction, before `SetUp()` starts the harness, so it holds the values from
    // before the test.
    AppSwitches saved = appSwitches();
};

TEST_F(SettingsScreenTest, AnEmptyStoreShowsTheDefaults)
{
    // Set against the default on purpose: if the flag is true further down, opening the screen
    // must have changed it.
    appSwitches().enablePulsatingPlayButton = false;
    SettingsScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isLoaded());

    EXPECT_FALSE(screen->value(Switch::useOldColorPalette));
    EXPECT_TRUE(screen->value(Switch::enablePulsatingPlayButton));
    EXPECT_TRUE(screen->value(Switch::sceneBlurEnabled));
    EXPECT_TRUE(screen->value(Switch::autoContentUpdateCheck));
    // The pulsating flag follows what was loaded.
    EXPECT_TRUE(appSwitches().enablePulsatingPlayButton);

    QStringList headings;
    for (QLabel* label : screen->findChildren<QLabel*>(QStringLiteral("settings_section_heading"))) {
        headings << label->text();
    }
    EXPECT_EQ(headings,
        (QStringList { QStringLiteral("Appearance"), QStringLiteral("Playback"), QStringLiteral("Scenes"),
            QStringLiteral("Updates") }));
    EXPECT_EQ(screen->tile(Switch::sceneBlurEnabled)->titleLabel()->text(),
        QStringLiteral("Blur scene list background"));
    EXPECT_FALSE(screen->tile(Switch::useOldColorPalette)->value());
    EXPECT_TRUE(screen->tile(Switch::autoContentUpdateCheck)->value());

    window.host.resize(800, 700);
    drainDialogEvents();
    saveToGalleryInBothPalettes(window.host, QStringLiteral("settings_screen"));
}

TEST_F(SettingsScreenTest, EachSwitchIsStoredAndApplied)
{
    SettingsScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    // Reads the dark colour of the old palette by applying that palette for a moment, then
    // switches back so that the taps start from the normal one.
    const QColor legacyDark = [] {
        MainColors::applyPalette(true);
        const QColor dark = MainColors::dark;
        MainColors::applyPalette(false);
        return dark;
    }();

    // Each tap turns the switch over: twice gives both stored texts.
    for (const bool value : { false, true }) {
        SCOPED_TRACE(value ? "on" : "off");

        tapTile(screen, Switch::enablePulsatingPlayButton);
        EXPECT_EQ(stored("devEnablePulsatingPlayButton"), value ? "true" : "false");
        EXPECT_EQ(appSwitches().enablePulsatingPlayButton, value);

        const int changes = sceneDetailsChanges;
        tapTile(screen, Switch::sceneBlurEnabled);
        EXPECT_EQ(stored("sceneBlurEnabled"), value ? "true" : "false");
        EXPECT_EQ(sceneDetails->blurEnabled(), value);
        // Exactly one notification per tap; neither a silent change nor a doubled signal passes.
        EXPECT_EQ(sceneDetailsChanges, changes + 1);

        tapTile(screen, Switch::autoContentUpdateCheck);
        EXPECT_EQ(stored("autoContentUpdateCheckEnabled"), value ? "true" : "false");

        // The palette goes the other way round: off at first.
        const bool legacy = !value;
        tapTile(screen, Switch::useOldColorPalette);
        EXPECT_EQ(stored("useOldColorPalette"), legacy ? "true" : "false");
        EXPECT_EQ(appSwitches().useOldColorPalette, legacy);
        // Checks both directions with one line: the colour must equal the old palette's in the
        // first round and differ from it in the second.
        EXPECT_EQ(MainColors::dark == legacyDark, legacy);
        // The prompt comes up for either direction of the palette switch. It has to be dismissed
        // before the next round, since it lies on top of the screen.
        auto* prompt = qobject_cast<AttentionDialog*>(window.top()->content());
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(qobject_cast<QLabel*>(prompt->message())->text(),
            QStringLiteral(
                "Color palette changed.\nTo apply the change everywhere, the app needs to restart."));
        EXPECT_EQ(qobject_cast<QLabel*>(prompt->message())->font().pixelSize(), 14);
        tap(labelled(prompt, QStringLiteral("LATER")));
        EXPECT_EQ(window.top()->content(), screen);

        for (const Switch which : { Switch::useOldColorPalette, Switch::enablePulsatingPlayButton,
                 Switch::sceneBlurEnabled, Switch::autoContentUpdateCheck }) {
            // The tile's own state and the screen's value are separate readings, and they must
            // agree after every round.
            EXPECT_EQ(screen->tile(which)->value(), screen->value(which));
        }
    }
    EXPECT_TRUE(exit.codes.isEmpty());
}

// The prompt says the program needs to restart: "OK" starts a new copy with the same arguments,
// then ends this one.
TEST_F(SettingsScreenTest, RestartPromptOkRestartsTheProgram)
{
    // Shared ownership lets the launcher keep recording into a valid list however long the
    // installed function lives. Returning true reports a successful launch without starting a
    // process.
    auto launched = std::make_shared<QList<std::pair<QString, QStringList>>>();
    AppRestart::setProgramLauncher([launched](const QString& program, const QStringList& arguments) {
        launched->append({ program, arguments });
        return true;
    });
    // A `shared_ptr` runs its deleter even for a null pointer, so the launcher is reset on every
    // way out of the test, including an early return from a failed ASSERT.
    const std::shared_ptr<void> restore(nullptr, [](void*) { AppRestart::setProgramLauncher({}); });
    SettingsScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    tapTile(screen, Switch::useOldColorPalette);
    auto* prompt = qobject_cast<AttentionDialog*>(window.top()->content());
    ASSERT_NE(prompt, nullptr);
    tap(labelled(prompt, QStringLiteral("OK")));
    ASSERT_TRUE(harness.runUntil([&] { return !exit.codes.isEmpty(); }));
    EXPECT_EQ(exit.codes, QList<int> { 0 });
    ASSERT_EQ(launched->size(), 1);
    EXPECT_EQ(launched->first().first, QCoreApplication::applicationFilePath());
    // The first argument is the program's own path, which is passed separately, so only the rest
    // is expected here.
    EXPECT_EQ(launched->first().second, QCoreApplication::arguments().mid(1));
}

TEST_F(SettingsScreenTest, ClosingBeforeTheLoadChangesNothing)
{
    // The gate is still closed when the screen opens, so the load is stuck at its first read. The
    // flag is set to false so that a late load taking over the default "on" would be noticed.
    appSwitches().enablePulsatingPlayButton = false;
    SettingsScreen* screen = open(gatedScope());
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->isLoaded());
    // Becomes null if the screen is deleted, so the last check can accept either a deleted screen
    // or one that never finished loading.
    const QPointer<SettingsScreen> watched(screen);

    window.top()->close();
    drainDialogEvents();
    gated->open();
    drainDialogEvents();

    // The store says "on" for a missing key, but the closed screen took nothing over.
    EXPECT_FALSE(appSwitches().enablePulsatingPlayButton);
    EXPECT_TRUE(!watched || !watched->isLoaded());
}

TEST_F(SettingsScreenTest, PaletteSwitchWhileClosingStoresWithoutPrompt)
{
    // The gate is open for the load and closed again afterwards, so only the write caused by the
    // tap is held back. The screen is then closed with that write pending, and opening the gate
    // lets it finish.
    gated->open();
    SettingsScreen* screen = open(gatedScope());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isLoaded());
    gated->hold();

    tapTile(screen, Switch::useOldColorPalette);
    window.top()->close();
    drainDialogEvents();
    gated->open();
    drainDialogEvents();

    EXPECT_EQ(gated->values.value(QStringLiteral("useOldColorPalette")), QStringLiteral("true"));
    EXPECT_TRUE(appSwitches().useOldColorPalette);
    // A prompt raised after the close would count as a route here.
    EXPECT_EQ(window.layer()->routeCount(), 0);
}

} // namespace
