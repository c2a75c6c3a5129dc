#pragma once

#include <QEasingCurve>

namespace sonorell {

// The easing curves the screens name, each one cubic Bézier from (0, 0) to (1, 1) given by its two
// control points, so they match the values the drawings were made with rather than Qt's own
// named curves.
struct Curves {
    static QEasingCurve cubic(double x1, double y1, double x2, double y2);

    static const QEasingCurve& linear();
    static const QEasingCurve& easeInOut();
    static const QEasingCurve& easeIn();
    static const QEasingCurve& easeOut();
    static const QEasingCurve& fastOutSlowIn();
    static const QEasingCurve& easeOutExpo();
};

} // namespace sonorell
