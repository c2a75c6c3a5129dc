#include "support/app_harness.h"
#include "support/gui/widget_render.h"
#include "support/reported_errors.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/round_text_button.h"
#include "features/drawer/view/dev_menu/exception_screen.h"
#include "utils/contracts.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// One error as the central handler logged it.
struct Report {
    QString errorType;
    // The error's text and the report's message, as the handler writes them.
    QString text;
};

QList<Report> reportsIn(const LogCapture& capture)
{
    static const QString kType = QStringLiteral(" - Error type : ");
    static const QString kText = QStringLiteral(" - Text :\n ");
    static const QString kStack = QStringLiteral("\n - StackTrace :");
    QList<Report> reports;
    for (const QString& entry : capture.messagesContaining(QStringLiteral("Error/Exception (id="))) {
        const qsizetype type = entry.indexOf(kType) + kType.size();
        const qsizetype text = entry.indexOf(kText) + kText.size();
        reports << Report { entry.mid(type, entry.indexOf(QLatin1Char('\n'), type) - type),
            entry.mid(text, entry.indexOf(kStack, text) - text) };
    }
    return reports;
}

// The screen on a window of the program after its start-up, on the guarded application, with
// the central handler's callbacks registered as the program registers them.
class ExceptionScreenTest : public ::testing::Test {
protected:
    explicit ExceptionScreenTest(AppHarness::Options options = {})
        : harness(options)
    {
    }

    void SetUp() override
    {
        harness.start();
        errors.handler.handler().registerCallbacks();
    }

    void TearDown() override
    {
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        Contracts::setFailureCallback({});
        Contracts::setThrowEnabled(true);
        setDetachedErrorSink({});
        qInstallMessageHandler(nullptr);
        harness.stop();
    }

    ExceptionScreen* openScreen(ExceptionScreen::EventLoopBlock block = {})
    {
        auto* screen = new ExceptionScreen(std::move(block));
        startDetached(DevScreenFrame::open(&window.host, screen, harness.childScope()));
        drainDialogEvents();
        harness.settle();
        return screen;
    }

    void press(ExceptionScreen& screen, int row)
    {
        tap(screen.rows().at(row - 1));
        harness.advance(std::chrono::milliseconds(50));
    }

    QList<Report> reports() const { return reportsIn(errors.capture); }

    ReportedErrors errors { true };
    AppHarness harness;
    DialogWindow window;
};

class ExceptionScreenWithoutEngineTest : public ExceptionScreenTest {
protected:
    ExceptionScreenWithoutEngineTest()
        : ExceptionScreenTest(AppHarness::Options { .withEngine = false })
    {
    }
};

} // namespace

TEST_F(ExceptionScreenTest, EachRowReachesTheCentralHandlerAndTheScreenStaysUsable)
{
    // Row 5's pauses really block the loop; the handler's quiet period runs on its virtual time.
    ExceptionScreen* screen = openScreen([this](std::chrono::milliseconds pause) {
        QThread::msleep(static_cast<unsigned long>(pause.count()));
        errors.handler.timers.advance(pause);
    });
    ASSERT_NE(screen, nullptr);
    QStringList labels;
    for (RoundTextButton* row : screen->rows()) {
        labels << row->label();
    }
    EXPECT_EQ(labels,
        QStringList({ "Throw SRException", "Throw Assertion", "Engine: Create a failed loading",
            "Report error call", "Report 5 consecutive error calls", "Provoke a UI build error",
            "Severe error (throw, non-dev)" }));

    struct Case {
        int row;
        QStringList errorTypes;
        // What each new report's text holds.
        QStringList texts;
    };
    const Case cases[] = {
        { 1, { "SRException" }, { "This is a test, showing the dev error dialog." } },
        { 2, { "String" }, { "This is a test assertion." } },
        { 3, { "KesaApiErrorException" }, { "API call error (Stack.loadProject): " } },
        { 4, { "Exception" }, { "This is a test, showing the user severe error dialog." } },
        { 5, QStringList(5, "Exception"),
            { "This is the consecutive excepton test (1/5)", "This is the consecutive excepton test (2/5)",
                "This is the consecutive excepton test (3/5)", "This is the consecutive excepton test (4/5)",
                "This is the consecutive excepton test (5/5)" } },
        { 6, { "Exception" }, { "This is a GUI error test" } },
        { 7, { "SRSevereErrorException" }, { "This is a test, showing the user severe error dialog." } },
    };
    for (const Case& c : cases) {
        const qsizetype before = reports().size();
        press(*screen, c.row);
        const QList<Report> all = reports();
        ASSERT_EQ(all.size() - before, c.errorTypes.size()) << "row " << c.row;
        for (qsizetype i = 0; i < c.errorTypes.size(); ++i) {
            const Report& report = all.at(before + i);
            if (c.row == 3 && report.errorType != QStringLiteral("KesaApiErrorException")) {
                // The engine may take the request and report the failure later.
                EXPECT_TRUE(report.text.contains(QStringLiteral("Engine error (loadProject): ")))
                    << report.text.toStdString();
                continue;
            }
            EXPECT_EQ(report.errorType, c.errorTypes.at(i)) << "row " << c.row;
            EXPECT_TRUE(report.text.contains(c.texts.at(i)))
                << "row " << c.row << ": " << report.text.toStdString();
        }
        // Still open and answering: the next row is pressed on the same screen.
        EXPECT_EQ(window.layer()->routeCount(), 1) << "row " << c.row;
    }

    // The contract check logged its failure before handing it on, with the message.
    EXPECT_EQ(errors.capture
                  .messagesContaining(QStringLiteral("Assertion failed. Message: This is a test assertion."))
                  .size(),
        1);
}

TEST_F(ExceptionScreenTest, FiveConsecutiveReportsShareOneQuietPeriod)
{
    ExceptionScreen* screen = openScreen([this](std::chrono::milliseconds pause) {
        QThread::msleep(static_cast<unsigned long>(pause.count()));
        errors.handler.timers.advance(pause);
    });
    press(*screen, 5);
    // Each report came 400 ms after the one before, inside its 500 ms quiet period: nothing was
    // uploaded in between, and one upload follows the last report's quiet period.
    EXPECT_EQ(errors.handler.uploads, 0);
    errors.handler.timers.advance(std::chrono::milliseconds(99));
    EXPECT_EQ(errors.handler.uploads, 0);
    errors.handler.timers.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(errors.handler.uploads, 1);
    errors.handler.timers.advance(std::chrono::seconds(5));
    EXPECT_EQ(errors.handler.uploads, 1);
}

TEST_F(ExceptionScreenTest, EachPressOfTheBuildErrorRowFailsOnePaint)
{
    ExceptionScreen* screen = openScreen();
    saveToGalleryInBothPalettes(window.host, QStringLiteral("exception_screen"));
    const qsizetype before = reports().size();
    for (int press = 1; press <= 2; ++press) {
        // The press asks for a redraw, which the events after it run: that paint fails.
        tap(screen->rows().at(5));
        EXPECT_EQ(reports().size() - before, press);
        // The flag went with the failed paint; the next paints draw the screen.
        EXPECT_FALSE(screen->rebuildErrorFlag());
        window.host.repaint();
        drainDialogEvents();
        EXPECT_EQ(reports().size() - before, press);
    }
    for (const Report& report : reports().mid(before)) {
        EXPECT_TRUE(report.text.contains(QStringLiteral("This is a GUI error test")));
    }
}

TEST_F(ExceptionScreenWithoutEngineTest, FailedLoadingWithoutEngineRaisesTheEngineNotCreatedError)
{
    ExceptionScreen* screen = openScreen();
    press(*screen, 3);
    const QList<Report> all = reports();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.front().errorType, QStringLiteral("KesaEngineNotCreatedException"));
}
