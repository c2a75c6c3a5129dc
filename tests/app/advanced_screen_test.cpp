/*
 * Drives the advanced screen's rows through taps and checks which dialog, usage report or log line
 * each one leads to. The fixture starts the program and replaces the file picker with a recording
 * one; open() then shows the screen with a back action that is counted before it closes the top
 * route. That count tells a dialog closed by its own controls from one the test closes directly.
 * Developer mode, the network and the animation clock are switched by the tests themselves.
 */
#include "support/app_harness.h"
#include "support/developer_mode.h"
#include "support/gui/widget_render.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"
#include "support/recording_file_picker.h"
#include "support/switchable_connectivity.h"
#include "support/usage_recorder.h"
#include "support/virtual_animation_clock.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "features/drawer/view/advanced/advanced_screen.h"
#include "features/drawer/view/close_app_bar.h"
#include "features/drawer/view/data_storage/data_storage_page.h"
#include "features/drawer/view/log_upload/send_engine_log_screen.h"
#include "features/drawer/view/tutorial/tutorial_screen_v2.h"
#include "features/drawer/view/tutorial/tutorial_widget_v2.h"
#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/dialogs/dialog_title.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;
using namespace std::chrono_literals;

namespace {

// The advanced screen over the program after its start-up, opened with a back action that pops
// the topmost dialog as the main menu's does.
class AdvancedScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log.init(nullptr);
        harness.start();
        UsageTracker::instance().registerApplication(usage);
    }

    void TearDown() override
    {
        // Closes whatever a test left open, from the top down, before the harness and its scopes
        // stop.
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        harness.stop();
    }

    AdvancedScreen* open()
    {
        std::shared_ptr<AppScope> scope = harness.childScope();
        // The recording picker has to be in the scope before the screen is opened with it, so that
        // no real file dialog appears.
        scope->provide<IFilePicker>(picker);
        startDetached(AdvancedScreen::open(&window.host, scope, [this] {
            // Counted even when no route is left to close, so the number shows how often the
            // action was called and not how many routes it closed.
            ++backCalls;
            if (ModalRoute* top = window.top()) {
                top->close();
            }
        }));
        drainDialogEvents();
        // Null when something else lies on top, which is why the tests assert the result before
        // using it.
        return qobject_cast<AdvancedScreen*>(window.top()->content());
    }

    TutorialScreenV2* openTutorial(AdvancedScreen* screen)
    {
        tap(labelled(screen, QStringLiteral("Tutorial")));
        auto* tutorial = qobject_cast<TutorialScreenV2*>(window.top()->content());
        // A gtest ASSERT returns without a value and cannot be used in a function that returns
        // one, so a wrong screen is reported here and the null goes on to the caller, which
        // asserts it.
        EXPECT_NE(tutorial, nullptr);
        if (tutorial) {
            EXPECT_EQ(tutorial->viewer()->view(), TutorialWidgetV2::View::pages);
        }
        return tutorial;
    }

    LogCapture log;
    AppHarness harness;
    VirtualAnimationClock frames;
    DialogWindow window;
    std::shared_ptr<RecordingFilePicker> picker = std::make_shared<RecordingFilePicker>();
    std::shared_ptr<sonorell::testing::RecordingApplication> usage
        = std::make_shared<sonorell::testing::RecordingApplication>();
    DeveloperMode developer;
    int backCalls = 0;
};

TEST_F(AdvancedScreenTest, ShowsResetDatabaseOnlyInDeveloperMode)
{
    // The lists are compared in order, so "Reset Database" also has to come last.
    const QStringList always { QStringLiteral("Import Preset"), QStringLiteral("Send Sonorell Log"),
        QStringLiteral("Tutorial"), QStringLiteral("Data storage location") };
    for (const bool on : { false, true }) {
        SCOPED_TRACE(on ? "developer" : "user");
        // Set before the screen is opened, and each pass opens a new one, so the buttons are built
        // under the mode being tested.
        developer = on;
        AdvancedScreen* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->dialogTitle()->title(), QStringLiteral("Advanced"));
        EXPECT_EQ(
            buttonLabels(screen), on ? always + QStringList { QStringLiteral("Reset Database") } : always);
        if (on) {
            window.host.resize(800, 700);
            drainDialogEvents();
            saveToGalleryInBothPalettes(window.host, QStringLiteral("advanced_screen"));
        }
        window.top()->close();
        drainDialogEvents();
    }
}

TEST_F(AdvancedScreenTest, EachRowOpensItsDialog)
{
    // The rows have to open their dialogs without a network as well.
    harness.network().online = false;
    developer = true;
    AdvancedScreen* screen = open();
    ASSERT_NE(screen, nullptr);

    const struct {
        const char* row;
        const char* opened;
        // The reports expected from the tap: sending the log makes one, the other rows none.
        QStringList usage;
    } cases[] = {
        { "Send Sonorell Log", "send_engine_log_screen", { QStringLiteral("SendLog") } },
        { "Data storage location", "data_storage_page", {} },
        { "Reset Database", "reset_database_dialog", {} },
        { "Tutorial", "tutorial_screen_v2", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Cleared for each row, so that an earlier report cannot count for this one.
        usage->record.clear();
        tap(labelled(screen, QString::fromLatin1(c.row)));
        harness.settle();
        EXPECT_EQ(window.top()->content()->objectName(), QString::fromLatin1(c.opened));
        EXPECT_EQ(usage->record, c.usage);
        // Closing the dialog returns to the advanced screen.
        window.top()->close();
        drainDialogEvents();
        // The same screen instance has to be on top again, as the next pass taps a row on it.
        EXPECT_EQ(window.top()->content(), screen);
    }

    // "Import Preset" asks for one preset file; cancelled, it only logs.
    tap(labelled(screen, QStringLiteral("Import Preset")));
    // An assertion, because the lines below read the first request.
    ASSERT_EQ(picker->requests.size(), 1);
    EXPECT_EQ(picker->requests[0].title, QStringLiteral("Preset import"));
    EXPECT_EQ(picker->requests[0].extensions, QStringList { QStringLiteral("srpreset") });
    EXPECT_FALSE(picker->requests[0].allowMultiple);
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Preset-Import canceled")).size(), 1);
    EXPECT_EQ(window.top()->content(), screen);
    // The dialogs above were closed by the test and the cancelled import closes nothing, so the
    // back action has not run.
    EXPECT_EQ(backCalls, 0);
}

TEST_F(AdvancedScreenTest, TutorialClosesThroughItsButtonAndAfterTheLastPage)
{
    AdvancedScreen* screen = open();
    ASSERT_NE(screen, nullptr);

    TutorialScreenV2* tutorial = openTutorial(screen);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->viewer()->currentPage(), 0);
    window.host.resize(800, 700);
    drainDialogEvents();
    saveToGalleryInBothPalettes(window.host, QStringLiteral("advanced_tutorial_screen"));
    tap(tutorial->appBar()->closeButton());
    // One call closes just the tutorial and leaves the advanced screen open beneath it.
    EXPECT_EQ(backCalls, 1);
    EXPECT_EQ(window.top()->content(), screen);

    tutorial = openTutorial(screen);
    ASSERT_NE(tutorial, nullptr);
    TutorialWidgetV2* viewer = tutorial->viewer();
    // With a single page the loop below would not run, and paging forward would go untested.
    ASSERT_GT(viewer->pages().size(), 1);
    // Each tap is followed by 400 ms on the virtual animation clock, so that a page change can
    // finish before the next tap.
    while (!viewer->isLastPage()) {
        tap(viewer->forwardButton());
        frames.advance(400ms);
        drainDialogEvents();
    }
    // Still 1, from the close button earlier: paging forward up to the last page does not call the
    // back action.
    EXPECT_EQ(backCalls, 1);
    // On the last page the same button closes the tutorial through the back action, which raises
    // the count to 2.
    tap(viewer->forwardButton());
    EXPECT_EQ(backCalls, 2);
    EXPECT_EQ(window.top()->content(), screen);
}

} // namespace
