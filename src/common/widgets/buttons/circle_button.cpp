/*
 * Builds a round button whose margin and tap area both derive from the two sizes, so the body
 * stays small while the pointer target around it is larger.
 */
#include "common/widgets/buttons/circle_button.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/widgets/buttons/button_shadows.h"

#include <algorithm>

namespace sonorell {

CircleButton::CircleButton(const QString& key, QWidget* child, std::function<void()> onPressed, double size,
    double tapAreaSize, std::optional<QColor> color, QWidget* parent)
    : ButtonBase(key, Holders::hover, HoverDimming::filter, parent)
    , m_size(size)
    , m_tapAreaSize(tapAreaSize)
    , m_color(color)
{
    setAction(std::move(onPressed));
    setContent(child, true);
}

BoxDecoration CircleButton::bodyDecoration() const
{
    BoxDecoration decoration;
    // A colour given by the caller wins and does not follow the palette flag.
    decoration.color
        = m_color.value_or(appSwitches().useOldColorPalette ? MainColors::middle1 : MainColors::buttonColor);
    decoration.shape = BoxShape::circle;
    decoration.boxShadow = ButtonShadows::circle();
    return decoration;
}

QMarginsF CircleButton::margin() const
{
    // Size 32 with a tap area of 48 leaves 8 on each side; a body larger than the tap area gets no
    // margin.
    const double extra = std::max(0.0, (m_tapAreaSize - m_size) / 2);
    return { extra, extra, extra, extra };
}

QRectF CircleButton::tapRect() const
{
    const QRectF body = bodyRect();
    // Taking the larger side keeps the whole body tappable when it exceeds the tap area.
    const double side = std::max(m_tapAreaSize, m_size);
    return { body.center() - QPointF(side / 2, side / 2), QSizeF(side, side) };
}

} // namespace sonorell
