/*
 * Eases progress by a numeric search, since the curve gives x and y as functions of a parameter
 * rather than y as a function of x.
 */
#include "utils/animation/cubic_curve.h"

#include <cmath>

namespace sonorell {

namespace {

double evaluate(double a, double b, double m)
{
    // The start at 0 drops out of the sum; the end at 1 leaves m * m * m.
    return 3 * a * (1 - m) * (1 - m) * m + 3 * b * (1 - m) * m * m + m * m * m;
}

} // namespace

const CubicCurve CubicCurve::linear(0, 0, 1, 1);
const CubicCurve CubicCurve::easeInOut(0.42, 0, 0.58, 1);
const CubicCurve CubicCurve::easeOutExpo(0.19, 1.0, 0.22, 1.0);
const CubicCurve CubicCurve::fastOutSlowIn(0.4, 0.0, 0.2, 1.0);

double CubicCurve::transform(double t) const
{
    if (t <= 0) {
        return 0;
    }
    if (t >= 1) {
        return 1;
    }
    // Bisection on x, then y at that parameter.
    double start = 0;
    double end = 1;
    while (true) {
        const double midpoint = (start + end) / 2;
        const double estimate = evaluate(m_a, m_c, midpoint);
        if (std::abs(t - estimate) < 0.0001) {
            return evaluate(m_b, m_d, midpoint);
        }
        // Needs both control x values within 0 to 1, as x then rises with the parameter; easeInOut
        // at t = 0.25 first estimates 0.5 and goes on in the lower half.
        if (estimate < t) {
            start = midpoint;
        } else {
            end = midpoint;
        }
    }
}

} // namespace sonorell
