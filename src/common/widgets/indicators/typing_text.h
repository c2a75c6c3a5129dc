#pragma once

#include "utils/animation/animation_clock.h"
#include "utils/time/periodic_timer.h"

#include <QColor>
#include <QWidget>

#include <chrono>

namespace sonorell {

// A text typed one character per interval behind a "_" cursor; once complete it stays for the
// pause, then typing starts again from nothing.
class TypingText : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kCharacterInterval { 200 };
    static constexpr std::chrono::milliseconds kPause { 1000 };

    explicit TypingText(QString text, double fontSize = 16, QColor color = Qt::white,
        AnimationClock frameClock = AnimationClock::current(), QWidget* parent = nullptr);
    ~TypingText() override;

    QString shownText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();

    QString m_text;
    QColor m_color;
    int m_typed = 0;
    // Ticks spent on the complete text.
    int m_waited = 0;
    PeriodicTimer m_timer;
};

} // namespace sonorell
