#pragma once

#include "utils/animation/value_animation.h"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace sonorell {

// Shows its child by sliding it in from three child-widths to the left while it fades in, and
// hides it the same way back; hidden, it is an empty box of no size.
class SlideVisibilityTransistor : public QWidget {
    Q_OBJECT

public:
    SlideVisibilityTransistor(QWidget* child, bool isVisible, QWidget* parent = nullptr,
        AnimationClock frameClock = AnimationClock::current());
    ~SlideVisibilityTransistor() override;

    // The caller's flag; a change runs the slide.
    void setIsVisible(bool isVisible);
    bool isShowChild() const { return m_isShowChild; }
    bool isAnimating() const { return m_controller.isAnimating(); }
    double value() const { return m_controller.value(); }
    // The child's offset as a multiple of its width, and its opacity, now.
    double slideOffset() const;
    double opacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr std::chrono::milliseconds kDuration { 300 };

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply();

    QPointer<QWidget> m_child;
    bool m_isVisible;
    bool m_isShowChild;
    ValueAnimation m_controller;
    QGraphicsOpacityEffect* m_opacityEffect;
};

} // namespace sonorell
