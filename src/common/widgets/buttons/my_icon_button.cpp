/*
 * Gives a caller's widget a transparent body rounded by 20 with no shadow set, and hands the
 * widget and its action on to ButtonBase.
 */
#include "common/widgets/buttons/my_icon_button.h"

namespace sonorell {

MyIconButton::MyIconButton(
    const QString& key, QWidget* child, std::function<void()> onPressed, QWidget* parent)
    : ButtonBase(key, Holders::hover, HoverDimming::filter, parent)
{
    setAction(std::move(onPressed));
    setContent(child);
}

BoxDecoration MyIconButton::bodyDecoration() const
{
    BoxDecoration decoration;
    decoration.color = QColor(Qt::transparent);
    decoration.borderRadius = BorderRadius::circular(20);
    return decoration;
}

} // namespace sonorell
