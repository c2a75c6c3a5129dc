#pragma once

namespace sonorell {

// An easing curve given as a cubic Bézier from (0, 0) to (1, 1) through two control points.
class CubicCurve {
public:
    constexpr CubicCurve(double a, double b, double c, double d)
        : m_a(a)
        , m_b(b)
        , m_c(c)
        , m_d(d)
    {
    }

    // The eased value at progress t; 0 and 1 map exactly to themselves.
    double transform(double t) const;

    static const CubicCurve linear;
    static const CubicCurve easeInOut;
    static const CubicCurve easeOutExpo;
    static const CubicCurve fastOutSlowIn;

private:
    double m_a;
    double m_b;
    double m_c;
    double m_d;
};

} // namespace sonorell
