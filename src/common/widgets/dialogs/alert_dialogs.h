#pragma once

#include "common/models/disk_space_info.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class QLabel;

namespace sonorell {

class SRNetworkException;

// The plain alert of the content update: a title, a text body and one centred row of actions on
// the dark background.
class AlertDialog : public QWidget {
    Q_OBJECT

public:
    AlertDialog(
        const QString& title, const QString& body, const QList<QWidget*>& actions, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* bodyLabel() const { return m_body; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_body;
};

// Each shows its alert over the window of `context`, not dismissible from outside, and returns
// when it has closed. "Cancel" and "Continue" leave the dialog open for the caller to close;
// "Retry" closes it first and then calls back.
QCoro::Task<void> showNetworkErrorDialog(QWidget* context, const SRNetworkException& exception,
    std::function<void()> onCancel, std::function<void()> onRetry);
QCoro::Task<void> showInternetErrorDialog(
    QWidget* context, std::function<void()> onContinue, std::function<void()> onRetry);
// One centred "OK" that closes the alert. True when "OK" closed it, false when it was closed
// otherwise (the page below it left, say).
QCoro::Task<bool> showOkAlert(QWidget* context, QString title, QString body);
// With `exitApp` the button reads "Exit" and the program ends once the dialog has closed.
QCoro::Task<void> showInsufficientStorageDialog(QWidget* context, DiskSpaceInfo diskSpaceInfo, bool exitApp);

} // namespace sonorell
