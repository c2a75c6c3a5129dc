#pragma once

#include "utils/animation/value_animation.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>

namespace sonorell {

// The product's name in a box of fixed height, fading in and out without end: one cycle in and
// out, then a pause with the name gone, then the next cycle.
class SplashTitle : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBoxHeight = 50;
    static constexpr std::chrono::milliseconds kCycle { 3000 };
    static constexpr std::chrono::milliseconds kPause { 1000 };

    explicit SplashTitle(
        QString text, QWidget* parent = nullptr, AnimationClock frameClock = AnimationClock::current());
    ~SplashTitle() override;

    const QString& text() const { return m_text; }
    // From 0 (gone) to 1 (fully shown).
    double opacity() const { return m_fade.value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeIn();

    QString m_text;
    AnimationClock m_frameClock;
    ValueAnimation m_fade;
    std::shared_ptr<void> m_pause;
};

} // namespace sonorell
