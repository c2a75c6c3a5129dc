/*
 * Runs the shared dialogs inside a host window and checks their wording, their buttons, what
 * closes them and what their awaiting caller gets. The usual path is to start a dialog's task,
 * drain the events so that its route is on top, tap a button or the barrier, and then wait for the
 * task. The attention variants are also built alone, without a window. The snack bar test moves
 * its delay by virtual timers, and the redirect tests share a fixture that records opened
 * addresses and reported errors.
 */
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_texts.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/redirect_dialog.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "common/widgets/dialogs/terms_dialog.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "platform/i_url_opener.h"
#include "support/recording_exit.h"
#include "support/reported_errors.h"
#include "support/test_protected_settings.h"
#include "support/virtual_timers.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QLabel>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

QString labelText(QWidget* root, const char* name)
{
    auto* label = root->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

// Wraps a plain runtime error as the inner exception, so no real connection is needed to get a
// network exception.
SRNetworkException networkError()
{
    return SRNetworkException(std::make_exception_ptr(std::runtime_error("refused")), {});
}

TEST(SharedDialogsTest, AlertTextsWordForWord)
{
    const SRNetworkException timeout = networkError();
    // The type is asked from the same exception the dialog gets, so only the wording around it is
    // fixed here. The space before the first line break belongs to the expected text.
    const QString networkBody = QStringLiteral("A network error occurred. \nType: ")
        + timeout.exceptionTypeAsString() + QStringLiteral("\nWould you like to retry?");
    struct Case {
        // Starts the dialog over the given widget and returns its task, so that one loop can run
        // dialogs with different parameters. The network case captures the exception by reference,
        // which holds because it is declared before the table and outlives it.
        std::function<QCoro::Task<void>(QWidget*)> show;
        QString title;
        QString body;
        QStringList buttons;
    };
    const std::vector<Case> cases = {
        { [&](QWidget* w) { return showNetworkErrorDialog(w, timeout, {}, {}); }, "Network Error",
            networkBody, { "Retry", "Cancel" } },
        { [](QWidget* w) { return showInternetErrorDialog(w, {}, {}); }, "Internet Not Available",
            "Could not establish an online connection. Please check your device's Internet connection and "
            "tap "
            "Retry to try again.",
            { "Retry", "Continue" } },
        { [](QWidget* w) {
             // The final false selects the variant with "OK"; true gives "Exit", as the exit test
             // below shows. The two sizes must not be swapped in the text: 120 is what is there,
             // 450 is what is needed.
             return showInsufficientStorageDialog(w, { .requiredMB = 450, .availableMB = 120 }, false);
         },
            "Not Enough Storage",
            "There is just 120 MB of free storage capacity available.\n\nFor downloading and installing the "
            "content, "
            "there must be at least 450 MB free space of storage.\nFree up the storage and try again.",
            { "OK" } },
    };
    for (const Case& c : cases) {
        DialogWindow window;
        // Detached and not awaited, because nothing in this loop answers the alert: it is still
        // open when the round ends.
        startDetached(c.show(&window.host));
        drainDialogEvents();
        ModalRoute* route = window.top();
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(labelText(route, "alert_title"), c.title);
        EXPECT_EQ(labelText(route, "alert_body"), c.body);
        // The lists are compared in order, so this fixes the sequence of the buttons as well as
        // their labels.
        EXPECT_EQ(buttonLabels(route), c.buttons);
        // Alerts are not dismissed from outside.
        tapBarrier(route);
        EXPECT_FALSE(route->isClosed()) << c.title.toStdString();
    }
    // The body holds one double and one single line break, so splitting gives four parts: the free
    // space, an empty line, the needed space and the advice to free some up.
    const QStringList lines
        = DialogTexts::insufficientStorageBody({ .requiredMB = 450, .availableMB = 120 }).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("There is just 120 "));
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_TRUE(lines[2].contains("there must be at least 450 "));
}

TEST(SharedDialogsTest, CancelAndContinueStayOpenRetryClosesFirst)
{
    // The first round uses the network alert, whose staying button is "Cancel", the second the
    // Internet alert, where it is "Continue".
    for (const bool network : { true, false }) {
        DialogWindow window;
        int stays = 0;
        // Stays empty until the retry callback runs, which tells "never called" from "called while
        // the dialog was still open".
        std::optional<bool> closedBeforeRetry;
        // Declared before the callbacks that refer to it and filled only once the dialog is up.
        // Should the route be gone when the retry runs, the pointer is null and the callback
        // stores false.
        QPointer<ModalRoute> route;
        auto onStay = [&] { ++stays; };
        auto onRetry = [&] { closedBeforeRetry = route && route->isClosed(); };
        auto shown = network ? showNetworkErrorDialog(&window.host, networkError(), onStay, onRetry)
                             : showInternetErrorDialog(&window.host, onStay, onRetry);
        drainDialogEvents();
        route = window.top();
        // This tap only runs the callback. The same route must survive it, since "Retry" is tapped
        // on it next.
        tap(labelled(route, network ? "Cancel" : "Continue"));
        EXPECT_EQ(stays, 1);
        EXPECT_FALSE(route->isClosed()) << "the caller closes it";
        tap(labelled(route, "Retry"));
        ASSERT_TRUE(closedBeforeRetry.has_value());
        EXPECT_TRUE(*closedBeforeRetry);
        // The callbacks refer to variables of this round, so the task has to be finished before
        // they go out of scope.
        waitForTask(std::move(shown));
    }
}

TEST(SharedDialogsTest, InsufficientStorageExitEndsTheProgramAfterClosing)
{
    // Lives across both rounds and keeps its codes. The round without an exit therefore has to
    // come first: it expects an empty list, the second expects the single code 0.
    InstalledRecordingExit exit;
    for (const bool exitApp : { false, true }) {
        DialogWindow window;
        auto shown = showInsufficientStorageDialog(&window.host, { 450, 120 }, exitApp);
        drainDialogEvents();
        ModalRoute* route = window.top();
        tap(labelled(route, exitApp ? "Exit" : "OK"));
        EXPECT_TRUE(route->isClosed());
        waitForTask(std::move(shown));
        // Another drain after the task has ended, so that an exit requested late is also recorded
        // before the codes are compared.
        drainDialogEvents();
        EXPECT_EQ(exit.codes(), exitApp ? QList<int> { 0 } : QList<int> {}) << exitApp;
    }
}

TEST(SharedDialogsTest, AttentionVariants)
{
    // Never shown and without a parent, so the test owns it. Built with no further options, it has
    // the default title and no close button.
    std::unique_ptr<AttentionDialog> plain(new AttentionDialog(dialogText("m", 14, QFont::Normal), {}));
    EXPECT_EQ(plain->dialogTitle()->title(), "ATTENTION!");
    EXPECT_EQ(plain->dialogTitle()->closeButton(), nullptr);

    // The true leaves "Save as" as the only action, while the false used further down offers
    // "Save" too and puts a gap of 32 pixels between the two.
    std::unique_ptr<AttentionDialog> factory(AttentionDialog::saveOptions("m", true, {}, {}));
    EXPECT_EQ(factory->dialogTitle()->title(), "Save changes");
    EXPECT_NE(factory->dialogTitle()->closeButton(), nullptr);
    EXPECT_EQ(buttonLabels(factory->actions()), QStringList { "Save as" });
    EXPECT_EQ(factory->actions()->findChild<QWidget*>("gap"), nullptr) << "no space before a lone Save as";

    std::unique_ptr<AttentionDialog> user(AttentionDialog::saveOptions("m", false, {}, {}));
    EXPECT_EQ(buttonLabels(user->actions()), (QStringList { "Save", "Save as" }));
    ASSERT_NE(user->actions()->findChild<QWidget*>("gap"), nullptr);
    EXPECT_EQ(user->actions()->findChild<QWidget*>("gap")->width(), 32);

    std::unique_ptr<AttentionDialog> quit(AttentionDialog::yes({}));
    // The cast relies on the message of this variant being a label. The space at the end is part
    // of the text.
    EXPECT_EQ(static_cast<QLabel*>(quit->message())->text(),
        "If you cancel without saving, your changes will be lost. Are you sure? ");
    EXPECT_EQ(buttonLabels(quit->actions()), QStringList { "Yes" });
}

TEST(SharedDialogsTest, PopupLayoutSpansTheWindowAndCloseGivesNoResult)
{
    // A size other than the default shows that the dialog's width follows the window and is not a
    // fixed number.
    DialogWindow window({ 640, 480 });
    auto* dialog = AttentionDialog::interrogative("m", {}, {});
    auto shown = PopupDialogLayout::open(&window.host, dialog);
    drainDialogEvents();
    EXPECT_EQ(dialog->width(), 640);
    EXPECT_GT(window.top()->options().backdropBlurRadius, 0);
    tap(dialog->dialogTitle()->closeButton());
    // The close button ends the task with an empty optional, so the caller can tell closing from
    // an answer.
    EXPECT_FALSE(waitForTask(std::move(shown)).has_value());
}

TEST(SharedDialogsTest, TermsDialogAnswersOnlyByAccepting)
{
    DialogWindow window;
    auto answer = TermsDialog::open(&window.host);
    drainDialogEvents();
    ModalRoute* route = window.top();
    // A tap outside must leave the terms open, so the accept button tapped later still finds its
    // route and the task is still waiting.
    tapBarrier(route);
    EXPECT_FALSE(route->isClosed());
    auto* dialog = qobject_cast<TermsDialog*>(route->content());
    ASSERT_NE(dialog, nullptr);
    // The expectation takes the default window as 800 wide, with the inset kept free on the left
    // and on the right.
    EXPECT_EQ(dialog->width(), 800 - 2 * TermsDialog::kWindowInset);
    tap(labelled(route, "ACCEPT & CONTINUE"));
    EXPECT_TRUE(waitForTask(std::move(answer)));
}

TEST(SharedDialogsTest, DocumentDialogReadsAndShowsTheDocument)
{
    // The pairs rule out both a fixed margin and a fixed share of the window: 700 leaves 200
    // beside a box of 500, while 1400 leaves 700 beside a box of 700.
    for (const auto& [windowHeight, boxHeight] :
        std::vector<std::pair<int, int>> { { 700, 500 }, { 1400, 700 } }) {
        DialogWindow window({ 800, windowHeight });
        auto shown = TermsText::showDocumentDialog(&window.host, TermsText::Document::policy);
        // No events are drained between opening and these checks, since the loading state has to
        // be seen before the text arrives.
        auto* box = window.top()->findChild<DocumentBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->height(), boxHeight);
        EXPECT_TRUE(box->isLoading()) << "the indicator stands in until the text is read";
        // Runs the event loop in steps of 5 ms, at most 200 times, so for about a second. It stops
        // as soon as the text is there, and a text that never comes fails the expectation below
        // instead of hanging the test.
        for (int i = 0; i < 200 && box->isLoading(); ++i) {
            QTest::qWait(5);
        }
        EXPECT_FALSE(box->isLoading());
        EXPECT_EQ(box->textView()->objectName(), "policy");
        EXPECT_TRUE(box->textView()->toPlainText().contains("Kept on your computer"));
        // Unlike the terms dialog, this one closes by a tap on the barrier, and that is what lets
        // the task end.
        tapBarrier(window.top());
        waitForTask(std::move(shown));
    }
}

TEST(SharedDialogsTest, SnackBarFloatsOverTheWindowAndGoesByItself)
{
    using namespace std::chrono_literals;
    DialogWindow window;
    VirtualTimers timers;
    // Guarded pointers, because a bar can be deleted while the test still refers to it. The check
    // below accepts a replaced bar that is either deleted or just hidden.
    QPointer<SnackBar> first = SnackBar::showMessage(&window.host, "first", timers);
    QPointer<SnackBar> second = SnackBar::showMessage(&window.host, "second", timers);
    drainDialogEvents();
    EXPECT_TRUE(first.isNull() || !first->isVisible()) << "the newer one takes its place";
    ASSERT_EQ(SnackBar::current(&window.host), second.data());
    EXPECT_EQ(second->text(), "second");
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height. A bar
    // ending kMargin above the lower edge of a window 700 high thus gives 700 - kMargin - 1.
    EXPECT_EQ(second->geometry().bottom(), 700 - SnackBar::kMargin - 1);
    // A dialog opened while it shows, the window's first or a later one, leaves it on top.
    const auto topmost = [&window] {
        QWidget* top = nullptr;
        // Qt keeps sibling widgets in stacking order within children(), and raising one moves it
        // to the end. The last visible widget is therefore the topmost.
        for (QObject* child : window.host.children()) {
            if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->isVisible()) {
                top = widget;
            }
        }
        return top;
    };
    for (const char* dialog : { "first dialog", "second dialog" }) {
        // The dialogs are not closed between the rounds, so the second one opens above the first.
        window.layer()->push(new QLabel(QString::fromLatin1(dialog)), {}, nullptr);
        drainDialogEvents();
        EXPECT_EQ(topmost(), second.data()) << dialog;
    }
    // Closing the dialogs must not take the bar along: it still has its own time to run.
    window.closeAll();
    // Stops one millisecond short of the duration and then adds it, which pins the end to exactly
    // kDuration.
    timers.advance(SnackBar::kDuration - 1ms);
    EXPECT_TRUE(second && second->isVisible());
    timers.advance(1ms);
    // deleteLater() only posts an event. Sending it by type here carries out the deletion before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

// Takes the place of the platform's opener. A test sets the answers in advance through openable
// and outcome, and reads afterwards which addresses were really asked for. Logs and folders are
// refused, as no test here opens them.
class RecordingOpener : public IUrlOpener {
public:
    bool canOpen(const QUrl&) const override { return openable; }
    UrlOpening open(const QUrl& url) override
    {
        // Noted before the outcome is returned, so a refused address would be listed too.
        opened << url.toString();
        return outcome;
    }
    UrlOpening openCurrentLog() override { return UrlOpening::refused; }
    UrlOpening openFolder(const QString&) override { return UrlOpening::refused; }
    bool openable = true;
    UrlOpening outcome = UrlOpening::opened;
    QStringList opened;
};

// Supplies settings with a shop address, an opener that records, and the collected errors. The
// members are built before the constructor's body installs the sink, and the destructor's body
// removes it before they are destroyed.
class RedirectDialogTest : public ::testing::Test {
protected:
    RedirectDialogTest()
    {
        // As the program's start-up does: tasks nobody awaits report to the central handler.
        setDetachedErrorSink(
            [](std::exception_ptr error) { SRExceptionHandler::instance().reportError(error); });
    }
    // The sink is shared by the whole program, so it is reset here and does not carry over into
    // tests outside this fixture.
    ~RedirectDialogTest() override { setDetachedErrorSink({}); }
    // Takes the default settings and replaces just the shop address, so the tests know exactly
    // which address to expect.
    static nlohmann::json withShop()
    {
        nlohmann::json json = TestProtectedSettings::defaults();
        json["ShopUri"] = "https://shop.example.test/sonorell";
        return json;
    }

    ReportedErrors errors;
    TestProtectedSettings settings { withShop() };
    // Shared, because the dialog is given the opener as well and the test reads it after the
    // dialog has closed.
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
};

TEST_F(RedirectDialogTest, YesOpensTheShopNoDoesNot)
{
    // The fixture's opener collects over both rounds, so one entry after the loop means that just
    // one of the two answers opened the shop.
    for (const bool yes : { false, true }) {
        DialogWindow window;
        auto shown = RedirectDialog::show(&window.host, settings.handler, opener);
        drainDialogEvents();
        EXPECT_EQ(
            static_cast<QLabel*>(static_cast<AttentionDialog*>(window.top()->content())->message())->text(),
            "You are about to be taken to an external website. \n Do you want to continue to the Sonorell "
            "page?");
        tap(labelled(window.top(), yes ? "Yes" : "No"));
        waitForTask(std::move(shown));
        drainDialogEvents();
    }
    EXPECT_EQ(opener->opened, QStringList { "https://shop.example.test/sonorell" });
    EXPECT_TRUE(errors.texts().isEmpty());
}

TEST_F(RedirectDialogTest, AnAddressThatCannotBeOpenedReachesTheCentralHandler)
{
    // Set before the dialog is shown; outcome stays at opened, so the failure comes from canOpen()
    // alone.
    opener->openable = false;
    DialogWindow window;
    auto shown = RedirectDialog::show(&window.host, settings.handler, opener);
    drainDialogEvents();
    ModalRoute* route = window.top();
    tap(labelled(route, "Yes"));
    // The route closes although the address cannot be opened: the failure is reported apart from
    // the dialog, not shown in it.
    EXPECT_TRUE(route->isClosed());
    waitForTask(std::move(shown));
    drainDialogEvents();
    EXPECT_EQ(errors.texts(), QStringList { "Could not launch https://shop.example.test/sonorell" });
    // The list stays empty because open() was not called at all once canOpen() had said no.
    EXPECT_TRUE(opener->opened.isEmpty());
}

} // namespace
} // namespace sonorell::tests
