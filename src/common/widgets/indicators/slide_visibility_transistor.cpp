/*
 * Drives a child's position, opacity and visibility from one animation value. setIsVisible starts
 * the animation forwards or backwards, each tick calls apply, and the final status decides whether
 * the box keeps its size. m_isVisible is the requested state, whereas m_isShowChild stays true
 * during a hide until the animation has ended.
 */
#include "common/widgets/indicators/slide_visibility_transistor.h"

#include <QGraphicsOpacityEffect>

#include <cmath>

namespace sonorell {

SlideVisibilityTransistor::SlideVisibilityTransistor(
    QWidget* child, bool isVisible, QWidget* parent, AnimationClock frameClock)
    : QWidget(parent)
    , m_child(child)
    , m_isVisible(isVisible)
    , m_isShowChild(isVisible)
    , m_controller(kDuration, isVisible ? 1 : 0, frameClock)
    , m_opacityEffect(new QGraphicsOpacityEffect(this))
{
    m_child->setParent(this);
    m_child->setGraphicsEffect(m_opacityEffect);
    m_controller.onTick = [this] { apply(); };
    m_controller.onStatus = [this](AnimationStatus status) {
        if (status == AnimationStatus::completed || status == AnimationStatus::dismissed) {
            // Ending at 0 clears the flag, and only then does updateGeometry let the parent layout
            // collapse the box.
            m_isShowChild = m_controller.value() != 0;
            updateGeometry();
            apply();
        }
    };
    // Puts the child in its starting state, as no tick has run yet.
    apply();
}

SlideVisibilityTransistor::~SlideVisibilityTransistor() = default;

void SlideVisibilityTransistor::setIsVisible(bool isVisible)
{
    if (isVisible == m_isVisible) {
        return;
    }
    m_isVisible = isVisible;
    if (isVisible) {
        // The box takes the child's size while it slides in.
        m_isShowChild = true;
        updateGeometry();
        m_controller.forward();
    } else {
        m_controller.reverse();
    }
    apply();
}

double SlideVisibilityTransistor::slideOffset() const
{
    // At a curve value of 0.5 this gives -1.5, at 1 it gives 0.
    return -3 * (1 - Curves::easeOutExpo().valueForProgress(m_controller.value()));
}

double SlideVisibilityTransistor::opacity() const
{
    return Curves::easeOutExpo().valueForProgress(m_controller.value());
}

QSize SlideVisibilityTransistor::sizeHint() const
{
    if (!m_isShowChild && !m_controller.isAnimating()) {
        return { 0, 0 };
    }
    return m_child ? m_child->sizeHint() : QSize(0, 0);
}

void SlideVisibilityTransistor::resizeEvent(QResizeEvent*)
{
    apply();
}

void SlideVisibilityTransistor::apply()
{
    if (!m_child) {
        return;
    }
    const double v = opacity();
    // At zero opacity the child is really hidden, so it can't take focus or input.
    const bool shown = (m_isShowChild || m_controller.isAnimating()) && v > 0;
    m_child->setVisible(shown);
    if (!shown) {
        return;
    }
    // A disabled effect lets the fully opaque child paint directly instead of through an offscreen
    // buffer.
    m_opacityEffect->setEnabled(v < 1);
    m_opacityEffect->setOpacity(v);
    // In a box 100 wide, an offset of -1.5 puts the child at x -150; the box clips what lies
    // outside it.
    const int x = static_cast<int>(std::lround(slideOffset() * width()));
    m_child->setGeometry(x, 0, width(), height());
}

} // namespace sonorell
