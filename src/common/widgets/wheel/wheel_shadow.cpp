/*
 * Supplies a DecoratedBox with a fixed disc decoration and sizes it from the disc outwards. The
 * decoration is built once, in the constructor, so later changes to the palette do not reach it
 * through this code.
 */
#include "common/widgets/wheel/wheel_shadow.h"

#include "common/constants/main_colors.h"

namespace sonorell {

namespace {

BoxDecoration discDecoration()
{
    BoxDecoration decoration;
    decoration.color = MainColors::middle1;
    decoration.boxShadow = QList<BoxShadow> {
        BoxShadow { .color = MainColors::middle2,
            .offset = QPointF(-3, -3),
            .blurRadius = 2,
            .spreadRadius = 0,
            .inset = false },
        BoxShadow { .color = MainColors::dark,
            .offset = QPointF(3, 3),
            .blurRadius = 2,
            .spreadRadius = 0,
            .inset = false },
    };
    decoration.shape = BoxShape::circle;
    return decoration;
}

} // namespace

WheelShadow::WheelShadow(QColor /*color*/, QWidget* parent)
    : DecoratedBox(discDecoration(), nullptr, parent)
{
    setObjectName(QStringLiteral("WheelShadow"));
}

void WheelShadow::setDiscGeometry(const QRect& box)
{
    // The margins are added outside the box: with 5 on each side, a 100 by 100 box at (10, 10)
    // gives a 110 by 110 widget at (5, 5).
    const QMargins margins = contentsMargins();
    setGeometry(box.marginsAdded(margins));
}

} // namespace sonorell
