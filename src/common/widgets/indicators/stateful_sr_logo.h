#pragma once

#include "utils/animation/value_animation.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <chrono>

namespace sonorell {

enum class GlowState { none, error, success };

// The program's icon; while animating, a white glow around it swells and fades without end. The
// icon fills the widget's box (less its padding); the glow lies around the box, painted by a layer
// under the logo in the same parent, so it takes none of the box's room.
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
    // The layer that paints the glow around the box; null without a parent.
    QWidget* glowLayer() const { return m_glowLayer; }
    // Paints the glow around the logo's circle at the box, in the painter's coordinates.
    void paintGlow(QPainter& painter, const QRectF& box) const;

    static constexpr double kPadding = 8;
    // How far the glow reaches beyond the box: the largest blur and spread.
    static constexpr int kGlowReach = 40;
    static constexpr std::chrono::milliseconds kDuration { 1500 };

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF circleBox() const;
    void followParent();
    void placeGlowLayer();

    GlowState m_glowState;
    bool m_animate;
    ValueAnimation m_controller;
    QImage m_icon;
    QPointer<QWidget> m_glowLayer;
};

} // namespace sonorell
