#pragma once

#include "common/widgets/dialogs/popup_dialog_layout.h"

#include <QString>

namespace sonorell {

class GradientElevatedButton;
class RoundTextButton;

// The blocking "Update required" dialog in the pop-up frame: "Close Sonorell" closes its route
// with false; developers may also go on with "Continue", which closes it with true. Neither
// Escape nor a click outside closes it (open it with `ask`).
class SRVersionCheckScreen final : public PopupDialogLayout {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SRVersionCheckScreen";
    static constexpr int kSideInset = 40;

    SRVersionCheckScreen(QString currentVersion, QString requiredVersion, QWidget* parent = nullptr);

    // Opens the dialog over the window of `context` and waits for the answer: true to go on.
    static QCoro::Task<bool> ask(QWidget* context, QString currentVersion, QString requiredVersion);

    static QString messageText(const QString& currentVersion, const QString& requiredVersion);

    GradientElevatedButton* closeButton() const { return m_close; }
    // None unless in developer mode.
    RoundTextButton* continueButton() const { return m_continue; }

    QSize sizeHint() const override;

private:
    QString m_currentVersion;
    QString m_requiredVersion;
    GradientElevatedButton* m_close = nullptr;
    RoundTextButton* m_continue = nullptr;
};

} // namespace sonorell
