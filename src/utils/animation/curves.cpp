/*
 * Holds each named curve in a function-local static, so the returned references last until program
 * exit and can serve as default arguments.
 */
#include "utils/animation/curves.h"

#include <QPointF>

namespace sonorell {

QEasingCurve Curves::cubic(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Qt starts the first segment at (0, 0), so a single one ending at (1, 1) covers the whole
    // progress.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

// Built once: frames ask for them many times a second.
const QEasingCurve& Curves::linear()
{
    static const QEasingCurve curve(QEasingCurve::Linear);
    return curve;
}

const QEasingCurve& Curves::easeInOut()
{
    // The control points mirror each other (0.42 = 1 - 0.58), so half the progress gives half the
    // value.
    static const QEasingCurve curve = cubic(0.42, 0, 0.58, 1);
    return curve;
}

const QEasingCurve& Curves::easeIn()
{
    static const QEasingCurve curve = cubic(0.42, 0, 1, 1);
    return curve;
}

const QEasingCurve& Curves::easeOut()
{
    static const QEasingCurve curve = cubic(0, 0, 0.58, 1);
    return curve;
}

const QEasingCurve& Curves::fastOutSlowIn()
{
    static const QEasingCurve curve = cubic(0.4, 0, 0.2, 1);
    return curve;
}

const QEasingCurve& Curves::easeOutExpo()
{
    static const QEasingCurve curve = cubic(0.19, 1, 0.22, 1);
    return curve;
}

} // namespace sonorell
