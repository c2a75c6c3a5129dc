#pragma once

#include <QEasingCurve>

namespace sonorell {

// The easing curves the screens name, each one cubic Bézier from (0, 0) to (1, 1) given by its two
// control points, so they match the values the drawings were made with rather than Qt's own
// named curves.
struct Curves {
    static QEasingCurve cubic(double x1, double y1, double x2, double y2);

    static QEasingCurve easeInOut() { return cubic(0.42, 0, 0.58, 1); }
    static QEasingCurve easeIn() { return cubic(0.42, 0, 1, 1); }
    static QEasingCurve easeOut() { return cubic(0, 0, 0.58, 1); }
    static QEasingCurve fastOutSlowIn() { return cubic(0.4, 0, 0.2, 1); }
    static QEasingCurve easeOutExpo() { return cubic(0.19, 1, 0.22, 1); }
};

} // namespace sonorell
