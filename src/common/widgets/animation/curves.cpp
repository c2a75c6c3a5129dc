/*
 * Builds an easing curve as a single Bézier segment whose fixed end point (1, 1) brings the eased
 * value to 1.
 */
#include "common/widgets/animation/curves.h"

#include <QPointF>

namespace sonorell {

QEasingCurve Curves::cubic(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

} // namespace sonorell
