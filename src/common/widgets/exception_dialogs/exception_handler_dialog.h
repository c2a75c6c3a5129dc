#pragma once

#include "common/exception_handling/presentation/exception_presentation.h"

#include <QPointer>
#include <QWidget>

class QDialog;

namespace sonorell {

// The error dialogs, modal over `parent`; none is dismissed by a click outside or Escape.
class ExceptionHandlerDialog final : public IExceptionDialogs {
public:
    explicit ExceptionHandlerDialog(QWidget* parent) : m_parent(parent) {}

    QCoro::Task<void> showSevereErrorDialog(const SRExceptionData& data) override;
    QCoro::Task<DevChoice> showDevErrorDialog(const SRExceptionData& data) override;

    // The dialogs as shown, for the screens' tests. Buttons carry their text as objectName.
    static QDialog* buildSevereErrorDialog(const SRExceptionData& data, QWidget* parent);
    static QDialog* buildSevereDatabaseErrorDialog(const SRExceptionData& data, QWidget* parent);
    static QDialog* buildDevErrorDialog(const SRExceptionData& data, QWidget* parent);

    // Dialog results of the developer dialog.
    static constexpr int kIgnoreThisType = 10;
    static constexpr int kIgnoreAll = 11;
    static constexpr int kOk = 12;
    // Result of the severe dialog's Quit.
    static constexpr int kQuit = 20;

private:
    QPointer<QWidget> m_parent;
};

} // namespace sonorell
