#pragma once

#include "utils/time/timeout_scheduler.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>

class QLabel;

namespace sonorell {

// A short message floating over the bottom of the window in the theme's snack-bar colours; it
// goes by itself after a few seconds, and stays above what opens over the window meanwhile. A new
// one takes the place of the one still shown.
class SnackBar : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDuration { 4000 };
    static constexpr int kMargin = 16;
    // Where the message floats: over the window's bottom, or over its top, away from the actions
    // a page keeps at its bottom.
    enum class Edge { bottom, top };

    // Shows the text over the window of `context`; the window keeps it.
    static SnackBar* showMessage(QWidget* context, const QString& text,
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler(),
        std::chrono::milliseconds duration = kDuration, Edge edge = Edge::bottom);
    // The snack bar now shown over the window of `context`, or null.
    static SnackBar* current(QWidget* context);

    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* window, const QString& text, Edge edge);
    void place();
    // Follows what else the window holds, to stay above it.
    void watchSibling(QObject* sibling);
    void stayOnTop();

    QLabel* m_text;
    Edge m_edge;
    std::shared_ptr<void> m_timeout;
};

} // namespace sonorell
