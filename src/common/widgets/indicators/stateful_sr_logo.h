#pragma once

#include "utils/animation/value_animation.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <chrono>

namespace sonorell {

enum class GlowState { none, error, success };

// The program's icon; while animating, a white glow around it swells and fades without end.
class StatefulSRLogo : public QWidget {
    Q_OBJECT

public:
    explicit StatefulSRLogo(GlowState glowState = GlowState::none, bool animate = false,
        QWidget* parent = nullptr, AnimationClock frameClock = AnimationClock::current());
    ~StatefulSRLogo() override;

    GlowState glowState() const { return m_glowState; }
    void setGlowState(GlowState glowState) { m_glowState = glowState; }
    bool animate() const { return m_animate; }
    // Switched off, the glow is gone at once.
    void setAnimate(bool animate);

    bool isGlowRunning() const { return m_controller.isAnimating(); }
    // The glow's strength from 0 to 1 after the ease-in-out curve.
    double glowValue() const;

    QSize sizeHint() const override;

    static constexpr double kPadding = 8;
    static constexpr std::chrono::milliseconds kDuration { 1500 };

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GlowState m_glowState;
    bool m_animate;
    ValueAnimation m_controller;
    QImage m_icon;
};

} // namespace sonorell
