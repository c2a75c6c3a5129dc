#pragma once

#include "utils/animation/value_animation.h"
#include "utils/time/periodic_timer.h"

#include <QColor>
#include <QWidget>

#include <chrono>

namespace sonorell {

// A text followed by a space and zero to three dots, one more every interval, then none again.
class DotsAnimatedText : public QWidget {
    Q_OBJECT

public:
    explicit DotsAnimatedText(QString text, QWidget* parent = nullptr, QColor color = Qt::white,
        double fontSize = 16, std::chrono::milliseconds interval = std::chrono::milliseconds(500),
        AnimationClock frameClock = AnimationClock::current());
    ~DotsAnimatedText() override;

    int dots() const { return m_dots; }
    QString shownText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    double m_fontSize;
    int m_dots = 0;
    PeriodicTimer m_timer;
};

} // namespace sonorell
