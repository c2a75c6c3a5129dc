#pragma once

#include "common/widgets/dialogs/popup_dialog_layout.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedLayout;

namespace sonorell {

class TypingText;

// Sends the logs as soon as it is shown and tells how it went.
class SendEngineLogScreen : public PopupDialogLayout {
    Q_OBJECT

public:
    static constexpr const char* kCloseButtonKey = "send_log_close_button";
    static constexpr const char* kSending = "Sending the log...";

    explicit SendEngineLogScreen(QWidget* parent = nullptr);

    // Over the window of `context`; a tap outside closes it. Returns once closed.
    static QCoro::Task<void> open(QWidget* context);

    bool isSending() const { return m_sending; }
    // The status text; empty while all goes as planned.
    const QString& status() const { return m_status; }
    // What the dialog shows once the sending has ended.
    QLabel* outcomeLabel() const { return m_outcome; }
    TypingText* typingText() const { return m_typing; }

private:
    static QCoro::Task<void> send(QPointer<SendEngineLogScreen> screen);
    void showOutcome(const QString& text);

    QString m_status;
    bool m_sending = true;
    TypingText* m_typing;
    QLabel* m_outcome;
    QStackedLayout* m_centre;
};

} // namespace sonorell
