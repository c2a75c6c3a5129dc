/*
 * Drives the modal version dialog from question to answer: a window is shown, the asking task is
 * started, the event loop runs until the screen exists, a button is pressed with mouse events, and
 * the task's bool is awaited. The same path is followed for the screen alone, for the prompt
 * around it and for the startup check that ends the program. The DeveloperMode object decides
 * whether there is a Continue button, so each test creates it before the dialog opens.
 */
#include "common/constants/main_colors.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/modal/modal_route.h"
#include "common/widgets/version_check/sr_version_check_screen.h"
#include "common/widgets/version_check/version_check_prompt.h"
#include "core/startup/startup_check/sr_startup_check_version.h"
#include "support/developer_mode.h"
#include "support/gui/widget_render.h"
#include "support/log_capture.h"
#include "support/offscreen_render.h"
#include "support/recording_exit.h"

#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// A window with something to blur behind the dialog.
class Backdrop : public QWidget {
protected:
    // Two flat colours meet at half the width: in an 800 wide window the first covers x from 0 to
    // 399 and the grey begins at 400.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xFF2E2D30));
        painter.fillRect(QRect(0, 0, width() / 2, height()), QColor(0xFF5B58DC));
    }
};

// Finds the label by its Qt object name, so the name passed here has to match the one the screen
// sets.
QString labelText(const QWidget& screen, const char* name)
{
    return screen.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// Presses and lets go in the middle of the button's body, as a pointer would.
void tap(ButtonBase* button)
{
    const QPoint at = button->bodyRect().center().toPoint();
    // Events are drained after the press as well as after the release, so that work queued by the
    // press has run before the button is let go.
    QTest::mousePress(button, Qt::LeftButton, {}, at);
    drainEvents();
    QTest::mouseRelease(button, Qt::LeftButton, {}, at);
    drainEvents();
}

// Call this after the question has been started: draining the events gives the dialog the chance
// to appear. The result is null when no screen is found, so callers assert on it before going on.
SRVersionCheckScreen* openScreen(QWidget& window)
{
    drainEvents();
    return window.findChild<SRVersionCheckScreen*>();
}

} // namespace

TEST(SRVersionCheckScreen, TellsBothVersionsAndOffersOnlyClosing)
{
    DeveloperMode mode(false);
    Backdrop window;
    window.resize(800, 600);
    window.show();
    // The task is kept and not awaited yet, because the button that completes it is pressed
    // further down. Waiting here would block the test on an answer nobody has given.
    QCoro::Task<bool> asked
        = SRVersionCheckScreen::ask(&window, QStringLiteral("1.36.3.120"), QStringLiteral("1.37"));
    SRVersionCheckScreen* screen = openScreen(window);
    ASSERT_NE(screen, nullptr);

    EXPECT_EQ(labelText(*screen, "title"), "Update required");
    EXPECT_EQ(labelText(*screen, "message"),
        "Your current Sonorell version is 1.36.3.120.\nFor the best experience and latest features, please "
        "update "
        "to version 1.37 or newer. Thank you!");
    EXPECT_EQ(screen->continueButton(), nullptr);
    // Counting every button below the screen also catches one that closeButton and continueButton
    // do not report.
    EXPECT_EQ(screen->findChildren<ButtonBase*>().size(), 1);
    EXPECT_EQ(screen->closeButton()->label(), "Close Sonorell");
    EXPECT_FALSE(ModalRoute::of(screen)->options().barrierDismissible);

    const QImage image = renderWidget(window, QSize(800, 600));
    saveToGallery(image, QStringLiteral("version_check_screen"));
    const QPoint close = screen->closeButton()->mapTo(&window, screen->closeButton()->rect().center());
    EXPECT_NEAR(close.x(), 400, 2) << "stands alone in the centre";
    // The panel is the dark main colour, 40 from the sides; outside it the blurred window shows.
    EXPECT_EQ(screen->geometry().left(), 40);
    // QRect::right() is the last column inside the rectangle, so a panel 40 from both sides of an
    // 800 wide window ends at 800 - 40 - 1 = 759.
    EXPECT_EQ(screen->geometry().right(), 759);
    EXPECT_EQ(image.pixelColor(45, 300).rgb(), MainColors::dark.rgb());
    EXPECT_NE(image.pixelColor(20, 300).rgb(), MainColors::dark.rgb());
    EXPECT_NE(image.pixelColor(400, 5).rgb(), image.pixelColor(20, 5).rgb()) << "blur mixes the two halves";

    // Closing answers false. The task is moved into waitForTask, so it must not be used again
    // afterwards.
    tap(screen->closeButton());
    EXPECT_FALSE(waitForTask(std::move(asked)));
}

TEST(SRVersionCheckScreen, DevelopersGetContinueFirstInARowOfEqualWidths)
{
    DeveloperMode mode(true);
    Backdrop window;
    window.resize(800, 600);
    window.show();
    QCoro::Task<bool> asked
        = SRVersionCheckScreen::ask(&window, QStringLiteral("1.36.3"), QStringLiteral("1.37"));
    SRVersionCheckScreen* screen = openScreen(window);
    ASSERT_NE(screen, nullptr);
    saveToGallery(renderWidget(window, QSize(800, 600)), QStringLiteral("version_check_screen_developer"));

    ASSERT_NE(screen->continueButton(), nullptr);
    EXPECT_EQ(screen->continueButton()->label(), "Continue");
    const QRect left = screen->continueButton()->geometry();
    const QRect right = screen->closeButton()->geometry();
    EXPECT_EQ(left.width(), right.width());
    // QRect::right() is the last column of the left button, hence the extra 1: with a left button
    // over columns 0 to 99 and a right one starting at 110, the gap is 110 - 99 - 1 = 10.
    EXPECT_EQ(right.left() - left.right() - 1, 10);
    // What the user sees is equally wide too, not only the boxes the row hands out.
    EXPECT_DOUBLE_EQ(screen->continueButton()->bodyRect().width(), screen->closeButton()->bodyRect().width());
    EXPECT_EQ(left.top(), right.top());

    tap(screen->continueButton());
    EXPECT_TRUE(waitForTask(std::move(asked)));
}

// One round of the prompt test: the mode, the button to press and the answer expected. A round
// with developer false and pressContinue true cannot be listed, since the screen then has no
// Continue button and tap would be handed a null pointer.
struct ResolveCase {
    bool developer;
    bool pressContinue;
    bool answer;
};

TEST(VersionCheckPrompt, ButtonsGiveTheAnswer)
{
    for (const ResolveCase& step : { ResolveCase { true, true, true }, ResolveCase { true, false, false },
             ResolveCase { false, false, false } }) {
        DeveloperMode mode(step.developer);
        Backdrop window;
        window.resize(640, 480);
        window.show();
        VersionCheckPrompt prompt;
        QCoro::Task<bool> asked = prompt.ask(&window, QStringLiteral("1.0"), QStringLiteral("2.0"));
        SRVersionCheckScreen* screen = openScreen(window);
        ASSERT_NE(screen, nullptr);
        QTest::keyClick(screen, Qt::Key_Escape);
        // The click goes to the route that holds the screen, in its top left corner, away from the
        // panel. Both attempts are made before the events are drained, so a dialog closed by
        // either would show in the check below.
        QTest::mouseClick(ModalRoute::of(screen), Qt::LeftButton, {}, QPoint(2, 2));
        drainEvents();
        EXPECT_TRUE(screen->isVisible()) << "neither Escape nor a click outside closes it";

        // Both arms are cast to the common base, so that the conditional has one type whichever
        // button classes the accessors return.
        ButtonBase* button = step.pressContinue ? static_cast<ButtonBase*>(screen->continueButton())
                                                : static_cast<ButtonBase*>(screen->closeButton());
        tap(button);

        EXPECT_EQ(waitForTask(std::move(asked)), step.answer);
    }
}

TEST(VersionCheckPrompt, CloseSonorellShutsTheProgramDown)
{
    DeveloperMode mode(false);
    LogCapture log;
    log.init();
    // Installed before the check starts, so that the shutdown is recorded as an exit code and the
    // test process lives on to inspect it.
    InstalledRecordingExit exits;
    Backdrop window;
    window.show();
    // The first three arguments are null, so this path has to get by with the prompt and the
    // window alone.
    SRStartupCheckVersion check(nullptr, nullptr, nullptr, std::make_shared<VersionCheckPrompt>());

    QCoro::Task<bool> resolved = check.startUpResolve(&window);
    SRVersionCheckScreen* screen = openScreen(window);
    ASSERT_NE(screen, nullptr);
    tap(screen->closeButton());

    EXPECT_FALSE(waitForTask(std::move(resolved)));
    // The exit may be requested after the task has given its result, so the queue is drained once
    // more. Comparing the whole list also demands exactly one exit: a second request would fail
    // the test just as a nonzero code would.
    drainEvents();
    EXPECT_EQ(exits.codes(), QList<int> { 0 });
}
