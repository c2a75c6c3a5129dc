/*
 * Draws a label button whose gradient depends on the disabled flag and the hover progress, both
 * read anew whenever the decoration is built. The base class repaints on each step of the hover
 * fade, which is what makes the darkening move.
 */
#include "common/widgets/buttons/gradient_elevated_button.h"

#include "common/constants/accent_colors.h"
#include "common/constants/gradient_colors.h"
#include "common/constants/main_colors.h"
#include "common/extensions/color_extension.h"
#include "common/widgets/buttons/button_shadows.h"

namespace sonorell {

namespace {

constexpr double kHoverDarkening = 0.2;

} // namespace

GradientElevatedButton::GradientElevatedButton(const QString& key, const QString& label,
    std::function<void()> onPressed, bool isDisabled, QWidget* parent)
    : TextButtonBase(key, label, HoverDimming::body, parent)
    , m_disabled(isDisabled)
{
    setAction(std::move(onPressed));
}

// A repaint is enough, because the flag changes the gradient but not the padding or the label's
// style.
void GradientElevatedButton::setIsDisabled(bool disabled)
{
    if (disabled != m_disabled) {
        m_disabled = disabled;
        update();
    }
}

BoxDecoration GradientElevatedButton::bodyDecoration() const
{
    BoxDecoration decoration;
    decoration.color = MainColors::middle1;
    decoration.gradient = m_disabled ? GradientColors::darkGrad() : GradientColors::gradientAccent;
    // Halfway through the fade the amount is 0.2 * 0.5 = 0.1. A disabled button skips this and
    // keeps its dark gradient as it is.
    if (!m_disabled && hoverProgress() > 0) {
        // Under the pointer the colours darken by up to a fifth, so the white label stands out
        // more, never less (a faded label turns lavender on the gradient).
        QGradientStops stops = decoration.gradient->stops();
        for (auto& [at, color] : stops) {
            color = lerpColor(color, QColor(Qt::black), kHoverDarkening * hoverProgress());
        }
        decoration.gradient->setStops(stops);
    }
    decoration.borderRadius = BorderRadius::circular(20);
    decoration.boxShadow = ButtonShadows::gradientElevated();
    return decoration;
}

TextStyle GradientElevatedButton::labelStyle() const
{
    return { labelFont(), AccentColors::fontColor };
}

// ButtonBase calls this from both pressEnded() and activate(), so the one check stops the tap and
// the key alike, after the pressed flag has been cleared.
void GradientElevatedButton::runAction()
{
    if (!m_disabled) {
        TextButtonBase::runAction();
    }
}

} // namespace sonorell
