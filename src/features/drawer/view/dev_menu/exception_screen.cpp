/*
 * Offers one button for each way an error can arise, so that the central error handling can be
 * tried out. Some buttons throw from the press itself, others from a timer, a detached task or the
 * next paint, and the rest pass an exception to the handler without throwing. The series of
 * reports runs through a replaceable pause function, which holds up the thread between them.
 */
#include "features/drawer/view/dev_menu/exception_screen.h"

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/repositories/asset_metadata/load_pages.h"
#include "common/services/playback_factory/music_playback_factory.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/round_text_button.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/model/kesa_project.h"
#include "utils/contracts.h"

#include <QThread>
#include <QVBoxLayout>
#include <QTimer>

namespace sonorell {

namespace {

// The engine refuses the unknown project at once or reports the failure later; either way the
// error leaves this task for the central handler.
QCoro::Task<void> loadMissingProject()
{
    const std::shared_ptr<KesaPlaybackStack> stack
        = LoadPages::requireStack(QString::fromLatin1(MusicPlaybackFactory::kStackSymbol));
    const std::shared_ptr<KesaProject> project
        = co_await stack->loadProject(QString::fromLatin1(ExceptionScreen::kMissingProject));
    Q_UNUSED(project);
}

// Sleeps on the calling thread, so no timer, paint or input event is handled meanwhile; a nested
// event loop would let them through.
void blockEventLoop(std::chrono::milliseconds duration)
{
    QThread::msleep(static_cast<unsigned long>(duration.count()));
}

} // namespace

// An empty `block` selects the real sleep, so m_block can be called without a check. Passing
// another function replaces the pause.
ExceptionScreen::ExceptionScreen(EventLoopBlock block, QWidget* parent)
    : DevScreenFrame({}, parent)
    , m_block(block ? std::move(block) : EventLoopBlock(&blockEventLoop))
{
    setObjectName(QStringLiteral("exception_screen"));
    // Rows appear on the screen in the order of these calls, as each one appends its button to
    // m_rows.
    const auto row = [this](const char* label, std::function<void()> action) {
        auto* button = new RoundTextButton({}, QString::fromLatin1(label), std::move(action));
        m_rows << button;
        return button;
    };
    row("Throw SRException", [] { throw SRException(QString::fromLatin1(kThrownMessage)); });
    row("Throw Assertion", [] {
        // A task of its own, so the failed check happens outside the press.
        QTimer::singleShot(
            0, [] { Contracts::assertThat(false, QString::fromLatin1(kAssertionMessage), true); });
    });
    row("Engine: Create a failed loading", [] { startDetached(loadMissingProject()); });
    row("Report error call", [] {
        // The exception is wrapped without being thrown, so the handler receives it while the
        // press carries on normally.
        SRExceptionHandler::instance().reportError(
            std::make_exception_ptr(PlainException(QString::fromLatin1(kReportedMessage))));
    });
    row("Report 5 consecutive error calls", [this] { reportConsecutive(); });
    row("Provoke a UI build error", [this] {
        // The press only sets the flag and asks for a repaint. The error is thrown later, from
        // paintEvent(), when the event loop delivers that repaint.
        m_rebuildError = true;
        update();
    });
    row("Severe error (throw, non-dev)",
        [] { throw SRSevereErrorException(QString::fromLatin1(kReportedMessage)); });

    // A list of RoundTextButton pointers does not convert to a list of QWidget pointers, so the
    // entries are copied one by one.
    QList<QWidget*> buttons;
    for (RoundTextButton* button : m_rows) {
        buttons << button;
    }
    body()->addWidget(devButtonColumn(buttons), 1);
}

QCoro::Task<void> ExceptionScreen::open(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    auto closed = DevScreenFrame::open(context, new ExceptionScreen(), std::move(scope));
    co_await std::move(closed);
}

void ExceptionScreen::reportConsecutive()
{
    // Counts from 1, so the first message ends in "(1/5)". The total in the text is fixed and does
    // not follow kConsecutiveReports, so change the two together. The pause also follows the last
    // report.
    for (int n = 1; n <= kConsecutiveReports; ++n) {
        SRExceptionHandler::instance().reportError(
            std::make_exception_ptr(PlainException(QStringLiteral("This is the consecutive excepton test (")
                + QString::number(n) + QStringLiteral("/5)"))));
        // The reports must reach the handler inside each other's quiet period, with nothing else
        // running in between.
        m_block(kConsecutivePause);
    }
}

void ExceptionScreen::paintEvent(QPaintEvent* event)
{
    // One press leads to one throw, and a paint without a pending request goes straight to the
    // frame's own painting.
    if (m_rebuildError) {
        // Cleared first, so the next redraw shows the screen again.
        m_rebuildError = false;
        throw PlainException(QString::fromLatin1(kGuiErrorMessage));
    }
    DevScreenFrame::paintEvent(event);
}

} // namespace sonorell
