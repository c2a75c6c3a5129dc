/*
 * Supplies the look of two label buttons, while TextButtonBase measures and paints the text with
 * the font and colour that labelStyle() returns. RoundTextButton builds its look from optional
 * overrides, RoundTextButtonV2 from a disabled flag; both are set at construction and share
 * corners and shadow.
 */
#include "common/widgets/buttons/round_text_button.h"

#include "common/constants/main_colors.h"
#include "common/extensions/color_extension.h"
#include "common/widgets/buttons/button_shadows.h"

namespace sonorell {

RoundTextButton::RoundTextButton(const QString& key, const QString& label, std::function<void()> onPressed,
    Options options, QWidget* parent)
    : TextButtonBase(key, label, HoverDimming::filter, parent)
    , m_options(std::move(options))
{
    setAction(std::move(onPressed));
}

BoxDecoration RoundTextButton::bodyDecoration() const
{
    BoxDecoration decoration;
    // Either the gradient or the colour is set, not both.
    if (m_options.gradient) {
        decoration.gradient = m_options.gradient;
    } else {
        decoration.color = MainColors::buttonColor;
    }
    decoration.borderRadius = BorderRadius::circular(20);
    decoration.boxShadow = ButtonShadows::roundText();
    return decoration;
}

TextStyle RoundTextButton::labelStyle() const
{
    // A full style wins outright: textColor is ignored when textStyle is given, even if both are
    // set.
    if (m_options.textStyle) {
        return *m_options.textStyle;
    }
    return { labelFont(), m_options.textColor.value_or(MainColors::ultraLight) };
}

RoundTextButtonV2::RoundTextButtonV2(const QString& key, const QString& label,
    std::function<void()> onPressed, bool isDisabled, QWidget* parent)
    : TextButtonBase(key, label, isDisabled ? HoverDimming::none : HoverDimming::filter, parent)
    , m_disabled(isDisabled)
{
    // The action is stored even when disabled; the flag acts through absorbsInput() and the
    // missing hover dimming.
    setAction(std::move(onPressed));
}

BoxDecoration RoundTextButtonV2::bodyDecoration() const
{
    BoxDecoration decoration;
    // Disabled, the body and the label are both set to an opacity of 0.5, while the shadow stays
    // the same.
    decoration.color = m_disabled ? withOpacity(MainColors::dark, 0.5) : MainColors::buttonColor;
    decoration.borderRadius = BorderRadius::circular(20);
    decoration.boxShadow = ButtonShadows::roundText();
    return decoration;
}

TextStyle RoundTextButtonV2::labelStyle() const
{
    return { labelFont(), m_disabled ? withOpacity(MainColors::ultraLight, 0.5) : MainColors::ultraLight };
}

} // namespace sonorell
