// The switches, developer mode and colour palette that the preferences component derives from
// the secure store.
#include "startup_fixture.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/utils/task_utils.h"
#include "core/global_data/global_data.h"
#include "core/startup/preferences_startup.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell::tests {
namespace {

// Runs the preferences component alone on a profile's secure store. A test first writes flags with
// store(), then calls run(), which starts the logger and the component and returns the log; the
// results are read from the global switches, the general settings and the colours. The order
// matters, because the component turns the stored texts into these values when it runs.
class PreferencesStartupTest : public StartupFixture {
protected:
    void store(const char* key, const QString& value)
    {
        // Waits until the write is finished, so the component finds the value however soon it
        // starts.
        waitForTask(PersistentStorage::instance().writeString(QString::fromLatin1(key), value));
    }

    // The component's lines after the ones the test itself caused.
    QStringList run()
    {
        // No other component runs here to start the logger, so the test does it before the lines
        // are needed.
        m_log->init();
        waitForTask(PreferencesStartup().start());
        return lines();
    }
};

TEST_F(PreferencesStartupTest, AnEmptyStoreGivesTheDefaults)
{
    const QStringList log = run();

    EXPECT_TRUE(ServiceLocator::instance().isRegistered<Preferences>());
    // The static access and the service locator must lead to the same object, or a change made
    // through one would not be seen through the other.
    EXPECT_EQ(&Preferences::instance(), ServiceLocator::instance().get<Preferences>().get()) << "loaded";
    EXPECT_FALSE(GlobalData::instance().general.devMenuEnabled());
    // Read after the run, since the component is what fills the switches. The pulsating play
    // button and the private assets are on by default, the others off.
    const AppSwitches& switches = appSwitches();
    EXPECT_FALSE(switches.useAlternativeFormula8);
    EXPECT_FALSE(switches.forceStandardLayout);
    EXPECT_FALSE(switches.showCompactSliders);
    EXPECT_TRUE(switches.enablePulsatingPlayButton);
    EXPECT_TRUE(switches.preferPrivateAssets);
    EXPECT_FALSE(switches.useOldColorPalette);
    EXPECT_EQ(log,
        (QStringList {
            QStringLiteral("A I: [Startup] PreferencesBooster begin"),
            QStringLiteral("A I: [General] DevMenu-enabled changed to : false"),
            QStringLiteral("A I: [General] DevMode : false"),
            QStringLiteral("A I: [General] Formula8 alternative: false"),
            QStringLiteral("A I: [General] Force standard layout: false"),
            QStringLiteral("A I: [General] Show compact sliders: false"),
            QStringLiteral("A I: [General] Pulsating play button: true"),
            QStringLiteral("A I: [General] Prefer private assets: true"),
            QStringLiteral("A I: [General] Use legacy color palette: false"),
            QStringLiteral("A I: [Startup] PreferencesBooster end"),
        }));
}

// Each switch comes from its own flag: all seven turned against their defaults.
TEST_F(PreferencesStartupTest, EachSwitchFollowsItsOwnFlag)
{
    // Five flags become true and two become false, each the opposite of what the empty store
    // gives, so a switch that ignored its flag would keep its default and fail. They are stored as
    // text, not as booleans.
    store(PersistentStorageKeys::devMenu, QStringLiteral("true"));
    store(PersistentStorageKeys::devUseAlternativeFormula8, QStringLiteral("true"));
    store(PersistentStorageKeys::devForceStandardLayout, QStringLiteral("true"));
    store(PersistentStorageKeys::devShowCompactSliders, QStringLiteral("true"));
    store(PersistentStorageKeys::devEnablePulsatingPlayButton, QStringLiteral("false"));
    store(PersistentStorageKeys::devPreferPrivateAssets, QStringLiteral("false"));
    store(PersistentStorageKeys::useOldColorPalette, QStringLiteral("true"));
    const QStringList log = run();

    EXPECT_TRUE(GlobalData::instance().general.devMenuEnabled());
    const AppSwitches& switches = appSwitches();
    EXPECT_TRUE(switches.useAlternativeFormula8);
    EXPECT_TRUE(switches.forceStandardLayout);
    EXPECT_TRUE(switches.showCompactSliders);
    EXPECT_FALSE(switches.enablePulsatingPlayButton);
    EXPECT_FALSE(switches.preferPrivateAssets);
    EXPECT_TRUE(switches.useOldColorPalette);
    // The log must report the values now in force, not the defaults.
    EXPECT_TRUE(log.contains(QStringLiteral("A I: [General] Pulsating play button: false")));
    EXPECT_TRUE(log.contains(QStringLiteral("A I: [General] Use legacy color palette: true")));
}

TEST_F(PreferencesStartupTest, OnlyExactlyTrueChoosesTheLegacyPalette)
{
    struct Case {
        // No value means that the key is never written, which is a different case from a stored
        // text other than "true".
        std::optional<QString> stored;
        bool legacy;
    };
    // The comparison is exact and case sensitive: "true" chooses the legacy palette, while "TRUE",
    // "yes" and a missing key all give the current one.
    for (const Case& c : { Case { QStringLiteral("true"), true }, Case { QStringLiteral("TRUE"), false },
             Case { QStringLiteral("yes"), false }, Case { std::nullopt, false } }) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("(missing)")).toStdString());
        // Each row needs an empty store; otherwise the row with the missing key could find the
        // text an earlier row had written.
        TearDown();
        SetUp();
        if (c.stored) {
            store(PersistentStorageKeys::useOldColorPalette, *c.stored);
        }
        run();
        EXPECT_EQ(appSwitches().useOldColorPalette, c.legacy);
        // A QColor made from a number like 0x17171A ignores the absent alpha byte and is opaque,
        // so an equal colour must be opaque too. The legacy value is red 23, green 23, blue 26;
        // the current one is 12 in all three.
        EXPECT_EQ(MainColors::dark, QColor(c.legacy ? 0x17171A : 0x0C0C0C));
        // In the current palette this is the same colour as dark above, in the legacy one the two
        // differ.
        EXPECT_EQ(MainColors::middle1, QColor(c.legacy ? 0x2A292E : 0x0C0C0C));
        EXPECT_EQ(MainColors::light3, QColor(c.legacy ? 0xD5D2E2 : 0xFFFFFF));
        // This colour must be opaque under either palette, so the check does not depend on the
        // row.
        EXPECT_EQ(MainColors::ultraLight.alpha(), 255);
    }
}

} // namespace
} // namespace sonorell::tests
