#pragma once

#include "utils/time/timeout_scheduler.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>

class QLabel;

namespace sonorell {

// A short message floating over the bottom of the window in the theme's snack-bar colours; it
// goes by itself after a few seconds. A new one takes the place of the one still shown.
class SnackBar : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDuration { 4000 };
    static constexpr int kMargin = 16;

    // Shows the text over the window of `context`; the window keeps it.
    static SnackBar* showMessage(QWidget* context, const QString& text,
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler(),
        std::chrono::milliseconds duration = kDuration);
    // The snack bar now shown over the window of `context`, or null.
    static SnackBar* current(QWidget* context);

    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* window, const QString& text);
    void place();

    QLabel* m_text;
    std::shared_ptr<void> m_timeout;
};

} // namespace sonorell
