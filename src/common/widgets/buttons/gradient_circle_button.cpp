/*
 * Supplies a gradient body sized by its icon, while ButtonBase animates the icon's opacity and
 * runs the action.
 */
#include "common/widgets/buttons/gradient_circle_button.h"

#include "common/constants/gradient_colors.h"
#include "common/constants/main_colors.h"

namespace sonorell {

GradientCircleButton::GradientCircleButton(
    const QString& key, QWidget* child, std::function<void()> onPressed, QWidget* parent)
    : ButtonBase(key, Holders::hover, HoverDimming::animated, parent)
{
    setAction(std::move(onPressed));
    setContent(child);
}

BoxDecoration GradientCircleButton::bodyDecoration() const
{
    BoxDecoration decoration;
    decoration.color = MainColors::middle1;
    decoration.gradient = GradientColors::gradientAccent;
    // A radius of 50 is at least half the side of bodies up to 100, so of icons up to 90 plus
    // padding.
    decoration.borderRadius = BorderRadius::circular(50);
    return decoration;
}

} // namespace sonorell
