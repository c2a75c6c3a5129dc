/*
 * Builds the shadow lists from two recipes, raised and sunken, where sunken is derived from
 * raised. Each named getter only chooses a dark and a light colour for the palette in force and,
 * for raised sets, the offset and blurs. A change to raised() therefore reaches every set here.
 */
#include "common/widgets/buttons/button_shadows.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/extensions/color_extension.h"

namespace sonorell {

namespace {

BoxShadow shadow(const QColor& color, double dx, double dy, double blur, bool inset)
{
    BoxShadow result;
    result.color = color;
    result.offset = QPointF(dx, dy);
    result.blurRadius = blur;
    result.inset = inset;
    return result;
}

// Legacy first, then the current palette's value.
QColor pick(QRgb legacy, const QColor& current)
{
    return appSwitches().useOldColorPalette ? QColor::fromRgba(legacy) : current;
}

// Lets a getter give both colours as numbers. Colours are written alpha first, and fromRgba()
// keeps that alpha, which the plain QColor constructor would drop.
QColor pick(QRgb legacy, QRgb current)
{
    return pick(legacy, QColor::fromRgba(current));
}

} // namespace

// The dark shadow down-right takes blur1 and the other three outer ones blur2. With offset 1 and
// blurs 3 and 2, the dark one lies at (1, 1) with blur 3 and the light one at (-1, -1) with blur
// 2. The two inset edges keep offset 1 and blur 2 whatever is passed.
QList<BoxShadow> ButtonShadows::raised(
    const QColor& dark, const QColor& light, double offset, double blur1, double blur2)
{
    const double o = offset;
    return {
        shadow(withOpacity(dark, 0.9), o, o, blur1, false),
        shadow(withOpacity(light, 0.9), -o, -o, blur2, false),
        shadow(withOpacity(dark, 0.2), o, -o, blur2, false),
        shadow(withOpacity(dark, 0.2), -o, o, blur2, false),
        shadow(withOpacity(dark, 0.5), -1, -1, 2, true),
        shadow(withOpacity(light, 0.3), 1, 1, 2, true),
    };
}

QList<BoxShadow> ButtonShadows::sunken(const QColor& dark, const QColor& light)
{
    QList<BoxShadow> shadows = raised(dark, light, 2, 5, 4);
    // The flip works both ways: the four wide shadows move inside the body, and the two thin edges
    // become outer ones, so a sunken set still needs room around it.
    for (BoxShadow& each : shadows) {
        each.inset = !each.inset;
    }
    return shadows;
}

QList<BoxShadow> ButtonShadows::gradientElevated()
{
    return raised(pick(0xFF19191C, 0xFF090909), pick(0xFF3B3940, 0xFF2D2D2D), 1, 3, 2);
}

QList<BoxShadow> ButtonShadows::customRound()
{
    return gradientElevated();
}

QList<BoxShadow> ButtonShadows::roundText()
{
    return raised(pick(0xFF19191C, MainColors::dark), pick(0xFF3B3940, MainColors::circleButton), 1, 3, 2);
}

QList<BoxShadow> ButtonShadows::circle()
{
    return raised(pick(0xFF151517, MainColors::dark), pick(0xFF3F3E45, MainColors::circleButton), 1, 5, 4);
}

QList<BoxShadow> ButtonShadows::popupInactive()
{
    return raised(pick(0xFF111012, 0xFF090909), pick(0xFF43424A, 0xFF2D2D2D), 2, 5, 4);
}

QList<BoxShadow> ButtonShadows::popupActive()
{
    return sunken(pick(0xFF111012, 0xFF090909), pick(0xFF43424A, 0xFF2D2D2D));
}

QList<BoxShadow> ButtonShadows::roundPressedUnpressed()
{
    return raised(pick(0xFF232326, 0xFF0E0E0E), pick(0xFF696872, 0xFF323232), 2, 5, 4);
}

QList<BoxShadow> ButtonShadows::roundPressedPressed()
{
    return sunken(pick(0xFF1C1C1F, 0xFF000000), pick(0xFF706E7B, 0xFF6E6E76));
}

QList<BoxShadow> ButtonShadows::tweenInactive()
{
    return raised(pick(0xFF151517, 0xFF090909), pick(0xFF3F3E45, 0xFF2D2D2D), 1, 3, 2);
}

QList<BoxShadow> ButtonShadows::tweenActive()
{
    return sunken(pick(0xFF111112, 0xFF0E0E0E), pick(0xFF2B2B30, 0xFF303030));
}

} // namespace sonorell
