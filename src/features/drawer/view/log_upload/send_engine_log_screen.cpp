/*
 * Runs the log upload as a detached coroutine and swaps the typing indicator for a result text
 * when it ends. The constructor starts the upload, the stacked layout shows one of the two widgets
 * at a time, and showOutcome makes the switch. If the dialog is destroyed first, the upload goes
 * on and its result is discarded.
 */
#include "features/drawer/view/log_upload/send_engine_log_screen.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/task_utils.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/indicators/typing_text.h"
#include "features/drawer/services/engine_log_sender.h"

#include <QLabel>
#include <QPointer>
#include <QStackedLayout>

namespace sonorell {

SendEngineLogScreen::SendEngineLogScreen(QWidget* parent)
    : PopupDialogLayout(
        new DialogTitle(QStringLiteral("Send Sonorell Log"), QString::fromLatin1(kCloseButtonKey)), {},
        kDefaultMargins, parent)
    , m_typing(new TypingText(QString::fromLatin1(kSending)))
    , m_outcome(dialogText({}, 16, QFont::Normal))
    , m_centre(new QStackedLayout())
{
    setObjectName(QStringLiteral("send_engine_log_screen"));
    m_outcome->setObjectName(QStringLiteral("send_log_outcome"));
    auto* centre = new QWidget();
    centre->setLayout(m_centre);
    m_centre->addWidget(m_typing);
    m_centre->addWidget(m_outcome);
    addChild(dialogGap(0, 24));
    addChild(centre);
    addChild(dialogGap(0, 32));
    // Comes last because the coroutine runs at once up to its first suspension and may reach
    // showOutcome, which needs the filled layout.
    startDetached(send(this));
}

QCoro::Task<void> SendEngineLogScreen::open(QWidget* context)
{
    auto closed = PopupDialogLayout::open(context, new SendEngineLogScreen());
    co_await std::move(closed);
}

// Holds a QPointer rather than `this`, since the dialog may be gone when the upload returns.
QCoro::Task<void> SendEngineLogScreen::send(QPointer<SendEngineLogScreen> screen)
{
    QString shown;
    try {
        const EngineLogSender::Outcome outcome = co_await EngineLogSender::send();
        if (screen) {
            screen->m_status = outcome.status;
        }
        // An empty status means success: a name of "a.log" gives "a.log is sent!".
        shown = outcome.status.isEmpty() ? outcome.name + QStringLiteral(" is sent!") : outcome.status;
    } catch (...) {
        shown = QStringLiteral("Error: ") + errorText(std::current_exception());
    }
    if (screen) {
        screen->showOutcome(shown);
    }
}

void SendEngineLogScreen::showOutcome(const QString& text)
{
    m_sending = false;
    m_outcome->setText(text);
    m_centre->setCurrentWidget(m_outcome);
}

} // namespace sonorell
