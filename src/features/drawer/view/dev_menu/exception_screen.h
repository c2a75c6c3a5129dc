#pragma once

#include "features/drawer/view/dev_menu/dev_screen_frame.h"

#include <QList>

#include <chrono>
#include <functional>

namespace sonorell {

class RoundTextButton;

// A test bench for the central error path: each row provokes one kind of failure and leaves it
// unhandled, so that the exception handler logs it, decides on a dialog and restarts the quiet
// period of its log upload.
class ExceptionScreen : public DevScreenFrame {
    Q_OBJECT

public:
    static constexpr const char* kThrownMessage = "This is a test, showing the dev error dialog.";
    static constexpr const char* kAssertionMessage = "This is a test assertion.";
    static constexpr const char* kMissingProject = "blabla.kesamodel";
    static constexpr const char* kReportedMessage = "This is a test, showing the user severe error dialog.";
    static constexpr const char* kGuiErrorMessage = "This is a GUI error test";
    static constexpr int kConsecutiveReports = 5;
    static constexpr std::chrono::milliseconds kConsecutivePause { 400 };

    // Blocks the event loop for the given time; row 5 runs it after each of its reports.
    using EventLoopBlock = std::function<void(std::chrono::milliseconds)>;

    explicit ExceptionScreen(EventLoopBlock block = {}, QWidget* parent = nullptr);

    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope);

    // The seven rows in order.
    const QList<RoundTextButton*>& rows() const { return m_rows; }
    bool rebuildErrorFlag() const { return m_rebuildError; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void reportConsecutive();

    EventLoopBlock m_block;
    QList<RoundTextButton*> m_rows;
    bool m_rebuildError = false;
};

} // namespace sonorell
