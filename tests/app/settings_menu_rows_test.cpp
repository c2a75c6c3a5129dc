/*
 * Checks the Settings and Advanced rows of the main menu, first as plain data and then by pressing
 * them. The data test hands facts to `MainMenuScreen::describeRows` and reads the returned rows
 * without a window. The fixture tests build a real menu whose navigator works on the test window,
 * so a press shows up as the top route of the modal layer, and a usage report lands in a recording
 * application. A press settles the harness before the test reads either of them.
 */
#include "support/app_harness.h"
#include "support/qt_printers.h"
#include "support/recording_navigator.h"
#include "support/usage_recorder.h"
#include "support/virtual_animation_clock.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/services/usage_tracking/usage_tracker.h"
#include "common/widgets/buttons/circle_button.h"
#include "features/drawer/view/advanced/advanced_screen.h"
#include "features/drawer/view/close_app_bar.h"
#include "features/drawer/view/main_menu_screen.h"
#include "features/drawer/view/settings/settings_screen.h"
#include "features/drawer/view/tutorial/tutorial_screen_v2.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

const QString kSettings = QStringLiteral("menu_main_settings_button_key");
const QString kAdvanced = QStringLiteral("menu_main_advanced_button_key");

QStringList keysOf(const QList<MainMenuRowView>& views)
{
    QStringList keys;
    for (const MainMenuRowView& view : views) {
        keys << view.key;
    }
    return keys;
}

TEST(SettingsMenuRows, FollowTheContentUpdateRowAndAreAlwaysThere)
{
    for (const UpdateOrchestrationPhase phase :
        { UpdateOrchestrationPhase::idle, UpdateOrchestrationPhase::completed }) {
        for (const bool demo : { false, true }) {
            MainMenuFacts facts;
            facts.phase = phase;
            facts.demoEnabled = demo;
            const QList<MainMenuRowView> views = MainMenuScreen::describeRows(facts);
            const QStringList keys = keysOf(views);
            const qsizetype settings = keys.indexOf(kSettings);
            // A missing key gives index -1, which is greater than no other index, so the test
            // stops here before -1 could be used on `views`.
            ASSERT_GT(settings, keys.indexOf(QStringLiteral("menu_main_content_update_button_key")));
            // "About" may stand between them; "Advanced" follows "Settings" at once.
            EXPECT_EQ(keys.indexOf(kAdvanced), settings + 1);
            for (const qsizetype at : { settings, settings + 1 }) {
                EXPECT_TRUE(views[at].shown);
                EXPECT_TRUE(views[at].enabled);
            }
            EXPECT_EQ(views[settings].label, QStringLiteral("Settings"));
            EXPECT_EQ(views[settings + 1].label, QStringLiteral("Advanced"));
        }
    }
}

// The menu over the program after its start-up, its back action popping what the window shows.
class SettingsMenuRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The harness has to run before anything else here, since the scope handed to the menu is
        // taken from it.
        harness.start();
        UsageTracker::instance().registerApplication(usage);
        scope = harness.childScope();
        scope->provide<INavigator>(std::make_shared<RecordingNavigator>(&window.host));
        menu = new MainMenuScreen(scope, &window.host);
        menu->resize(window.host.size());
        menu->show();
        drainDialogEvents();
    }

    void TearDown() override
    {
        // Routes are closed from the top down. The loop ends only when the route count falls, so
        // each close is followed by a drain that lets it finish. The menu is deleted after that,
        // while the harness is still running.
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        delete menu;
        harness.stop();
    }

    void press(const QString& key)
    {
        // A row's button carries the row's key as its object name. The cast gives null both for a
        // missing child and for one that is not a `ButtonBase`.
        auto* button = qobject_cast<ButtonBase*>(menu->findChild<QWidget*>(key));
        ASSERT_NE(button, nullptr);
        tap(button);
        harness.settle();
    }

    // Members are destroyed in reverse order, so the harness outlives the window, the scope and
    // the recorder declared below it.
    AppHarness harness;
    VirtualAnimationClock frames;
    DialogWindow window;
    std::shared_ptr<AppScope> scope;
    MainMenuScreen* menu = nullptr;
    std::shared_ptr<sonorell::testing::RecordingApplication> usage
        = std::make_shared<sonorell::testing::RecordingApplication>();
};

TEST_F(SettingsMenuRowsTest, SettingsOpensWithoutUsageEvent)
{
    press(kSettings);
    EXPECT_NE(qobject_cast<SettingsScreen*>(window.top()->content()), nullptr);
    EXPECT_TRUE(usage->record.isEmpty());
}

TEST_F(SettingsMenuRowsTest, AdvancedReportsAndHandsOnTheBackAction)
{
    press(kAdvanced);
    auto* advanced = qobject_cast<AdvancedScreen*>(window.top()->content());
    ASSERT_NE(advanced, nullptr);
    // Comparing the whole list shows that the press reported exactly once and reported nothing
    // else.
    EXPECT_EQ(usage->record, QStringList { QStringLiteral("AdvancedMenu") });

    // The tutorial's close button is the menu's back action: it pops the tutorial only.
    tap(labelled(advanced, QStringLiteral("Tutorial")));
    auto* tutorial = qobject_cast<TutorialScreenV2*>(window.top()->content());
    ASSERT_NE(tutorial, nullptr);
    tap(tutorial->appBar()->closeButton());
    // Pointer equality proves that the screen opened before is on top again, not a second one of
    // the same type.
    EXPECT_EQ(window.top()->content(), advanced);
}

} // namespace
