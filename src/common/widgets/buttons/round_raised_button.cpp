/*
 * Joins a cubit, a RoundPressedButton and two content widgets into a button that sinks while held.
 * The body's tap handlers only write to the cubit and run the action; the state binding then calls
 * follow(), which gives the body its pressed look and matching child.
 */
#include "common/widgets/buttons/round_raised_button.h"

#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/round_pressed_button.h"

#include <QVBoxLayout>

namespace sonorell {

RoundRaisedButton::RoundRaisedButton(const QString& key, QWidget* pressedChild, QWidget* child,
    std::function<void()> onPressed, RoundDirect roundDirect, std::optional<double> height, QWidget* parent)
    : QWidget(parent)
    , m_button(new ButtonCubit(this))
    , m_pressedChild(pressedChild)
    , m_child(child)
    , m_onPressed(std::move(onPressed))
{
    setObjectName(key);
    RoundPressedButton::Handlers handlers;
    handlers.onTapDown = [this] { m_button->tapDown(); };
    handlers.onTapUp = [this] {
        // The press is ended before the action runs, so the action finds the cubit already
        // released.
        m_button->tapCancel();
        if (m_onPressed) {
            m_onPressed();
        }
    };
    handlers.onTapCancel = [this] { m_button->tapCancel(); };
    m_body = new RoundPressedButton(QString(), child, false, std::move(handlers), roundDirect, height);
    // Parented at once so that the body owns it even if the button is never pressed, and hidden so
    // that it doesn't show beside `child`.
    if (pressedChild != nullptr) {
        pressedChild->setParent(m_body);
        pressedChild->hide();
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);
    bindState<ButtonCubit>(*this, *m_button, [this](bool pressed) { follow(pressed); });
}

RoundRaisedButton::~RoundRaisedButton()
{
    // Closed while the members are still alive; the cubit itself is deleted later, with the other
    // child objects.
    m_button->close();
}

QMargins RoundRaisedButton::shadowOverflow() const
{
    return m_body->shadowOverflow();
}

void RoundRaisedButton::setBoxGeometry(const QRect& box)
{
    // With an overflow of 10 on each side, a box of 100 x 40 at (0, 0) gives a widget of 120 x 60
    // at (-10, -10).
    setGeometry(box.marginsAdded(shadowOverflow()));
}

void RoundRaisedButton::follow(bool pressed)
{
    m_body->setPressed(pressed, pressed ? m_pressedChild.data() : m_child.data());
}

} // namespace sonorell
