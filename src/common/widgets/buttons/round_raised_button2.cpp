/*
 * Swaps between two content widgets according to the button's own pressed state, with no separate
 * body widget or cubit binding of its own. Each refresh picks the child first and then hands over
 * to ButtonBase.
 */
#include "common/widgets/buttons/round_raised_button2.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/widgets/buttons/button_shadows.h"

namespace sonorell {

RoundRaisedButton2::RoundRaisedButton2(const QString& key, QWidget* pressedChild, QWidget* child,
    std::function<void()> onPressed, QWidget* parent)
    : ButtonBase(key, Holders::pressedAndHover, HoverDimming::filter, parent)
    , m_pressedChild(pressedChild)
    , m_child(child)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAction(std::move(onPressed));
    // `child` has to go in last, as it is the content the button starts with.
    if (pressedChild != nullptr) {
        setContent(pressedChild);
    }
    setContent(child);
}

BoxDecoration RoundRaisedButton2::bodyDecoration() const
{
    BoxDecoration decoration;
    decoration.color = appSwitches().useOldColorPalette ? MainColors::middle1 : MainColors::buttonColor;
    decoration.borderRadius = BorderRadius::only(0, 29, 0, 29);
    // The same shadow serves both states, so the decoration doesn't depend on the press.
    decoration.boxShadow = ButtonShadows::gradientElevated();
    return decoration;
}

void RoundRaisedButton2::refresh()
{
    setContent(isPressed() ? m_pressedChild.data() : m_child.data());
    ButtonBase::refresh();
}

} // namespace sonorell
