#pragma once

#include "common/widgets/decoration/box_shadow.h"

#include <QColor>
#include <QList>

namespace sonorell {

// The buttons' shadow sets. Each getter builds a new list and reads the legacy-palette flag at
// that moment, so a palette switch shows at the next build.
struct ButtonShadows {
    // Four outer shadows (dark down-right, light up-left, two faint dark ones across) and two thin
    // inset edges: a body lit from the upper left.
    static QList<BoxShadow> raised(
        const QColor& dark, const QColor& light, double offset, double blur1, double blur2);
    // The raised set of offset 2 with the kinds swapped: the body looks pressed in.
    static QList<BoxShadow> sunken(const QColor& dark, const QColor& light);

    static QList<BoxShadow> gradientElevated();
    static QList<BoxShadow> customRound();
    static QList<BoxShadow> roundText();
    static QList<BoxShadow> circle();
    static QList<BoxShadow> popupInactive();
    static QList<BoxShadow> popupActive();
    static QList<BoxShadow> roundPressedUnpressed();
    static QList<BoxShadow> roundPressedPressed();
    static QList<BoxShadow> tweenInactive();
    static QList<BoxShadow> tweenActive();
};

} // namespace sonorell
