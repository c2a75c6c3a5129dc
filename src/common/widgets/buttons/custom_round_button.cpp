/*
 * Supplies the colour, corners and shadows of a fixed-size button and leaves pointer handling,
 * layout and hover dimming to ButtonBase.
 */
#include "common/widgets/buttons/custom_round_button.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/widgets/buttons/button_shadows.h"

namespace sonorell {

CustomRoundButton::CustomRoundButton(
    const QString& key, QWidget* child, std::function<void()> onPressed, QWidget* parent)
    : ButtonBase(key, Holders::pressedAndHover, HoverDimming::filter, parent)
{
    setAction(std::move(onPressed));
    // With no padding defined, the child gets the full 32 by 32 body when it fills.
    setContent(child, true);
}

BoxDecoration CustomRoundButton::bodyDecoration() const
{
    BoxDecoration decoration;
    decoration.color = appSwitches().useOldColorPalette ? MainColors::middle1 : MainColors::buttonColor;
    decoration.borderRadius = BorderRadius::circular(20);
    decoration.boxShadow = ButtonShadows::customRound();
    return decoration;
}

} // namespace sonorell
