#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QLabel;

namespace sonorell {

class LoadingIndicator;
class ModalRoute;
class QuitDemoMode;

// The question before demo mode ends. "Confirm" makes it busy while the quit runs; it closes on
// success, and on a failure it stays and says why, since by then demo mode is already off and
// the account is not back.
class QuitDemoDialog : public QWidget {
    Q_OBJECT

public:
    enum class Mode { asking, busy, failed };

    static constexpr double kBackdropSigma = 5;
    static constexpr int kButtonGap = 8;

    QuitDemoDialog(std::shared_ptr<QuitDemoMode> quit, QWidget* parent = nullptr);

    // Over the window of `context`; a tap beside it does not close it.
    static ModalRoute* open(QWidget* context, std::shared_ptr<QuitDemoMode> quit);

    Mode mode() const { return m_mode; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }
    QWidget* confirmButton() const { return m_confirm; }
    QWidget* cancelButton() const { return m_cancel; }
    QWidget* closeButton() const { return m_close; }
    LoadingIndicator* loadingIndicator() const { return m_loading; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void confirm();
    void closeRoute();
    void showFailure(const QString& text);
    void setMode(Mode mode);

    static QCoro::Task<void> runQuit(QPointer<QuitDemoDialog> dialog, std::shared_ptr<QuitDemoMode> quit);

    std::shared_ptr<QuitDemoMode> m_quit;
    Mode m_mode = Mode::asking;
    QLabel* m_title;
    QLabel* m_message;
    QWidget* m_actions;
    QWidget* m_confirm;
    QWidget* m_cancel;
    QWidget* m_close;
    LoadingIndicator* m_loading;
};

} // namespace sonorell
