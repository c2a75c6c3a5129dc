/*
 * Computes and paints a glow of two discs that fade out towards their rims, and maps intensity and
 * mood to pulse times and a colour position. Nothing is kept between calls: size, intensity, pulse
 * and colour all come in with the input. The radii start from the button's disc and grow with
 * intensity and pulse.
 */
#include "features/soundboard/view/play_button_glow_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sonorell {

namespace {

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

double discRadius(const PlayButtonGlowInput& input)
{
    return (input.buttonSize - 2 * input.discInset) / 2;
}

} // namespace

// With a disc radius of 40, intensity 0 and pulse 0, the fade runs from 46 to 58 at opacity 0.55;
// with both at 1 it runs from 55 to 88 at opacity 1.
GlowRing PlayButtonGlowPainter::outerGlow(const PlayButtonGlowInput& input)
{
    const double i = input.intensity;
    const double p = input.pulse;
    const double r0 = discRadius(input) + lerp(6, 12, i) + 3 * p;
    const double r1 = r0 + lerp(12, 26, i) + 7 * p;
    return { r0, r1, std::clamp(lerp(0.55, 0.8, i) + 0.2 * p, 0.0, 1.0) };
}

GlowRing PlayButtonGlowPainter::innerGlow(const PlayButtonGlowInput& input)
{
    const double i = input.intensity;
    const double p = input.pulse;
    const double r0 = discRadius(input) + lerp(4, 10, i) + 2.5 * p;
    const double r1 = r0 + lerp(7, 16, i) + 5 * p;
    return { r0, r1, std::clamp(lerp(0.7, 0.95, i) + 0.2 * p, 0.0, 1.0) };
}

// Full strength holds from the centre to r0, then drops in steps to nothing at r1. For r0 60 and
// r1 80, t is 0.75 and u 0.25, so 42% of the strength is left at 0.875. An r1 of 0 skips the
// division.
QRadialGradient PlayButtonGlowPainter::ringGradient(QPointF centre, const GlowRing& ring, const QColor& color)
{
    const double t = ring.r1 > 0 ? std::clamp(ring.r0 / ring.r1, 0.0, 1.0) : 1.0;
    const double u = 1 - t;
    QRadialGradient gradient(centre, ring.r1);
    const auto stop = [&](double position, double opacity) {
        QColor shade = color;
        shade.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0) * color.alphaF()));
        gradient.setColorAt(std::clamp(position, 0.0, 1.0), shade);
    };
    const double a = ring.opacity;
    stop(0, a);
    stop(t, a);
    stop(t + 0.25 * u, 0.72 * a);
    stop(t + 0.5 * u, 0.42 * a);
    stop(t + 0.7 * u, 0.18 * a);
    stop(t + 0.88 * u, 0.05 * a);
    stop(1, 0);
    return gradient;
}

void PlayButtonGlowPainter::paint(QPainter& painter, QSizeF canvas, const PlayButtonGlowInput& input)
{
    if (!input.isPlaying) {
        return;
    }
    const QPointF centre(canvas.width() / 2, canvas.height() / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The inner glow comes second and so lies over the outer one.
    for (const GlowRing& ring : { outerGlow(input), innerGlow(input) }) {
        painter.setBrush(ringGradient(centre, ring, input.color));
        painter.drawEllipse(centre, ring.r1, ring.r1);
    }
    painter.restore();
}

// Higher intensity shortens both times: 0.5 gives 800 and 2900 milliseconds.
PulseDurations pulseDurations(double intensity)
{
    const auto rounded = [](double ms) { return std::chrono::milliseconds(std::lround(ms)); };
    return { rounded(lerp(1200, 400, intensity)), rounded(lerp(4400, 1400, intensity)) };
}

// Moods -1 and 0 share one end and 2 and 3 the other; 1 and any other number land in the middle.
double moodColorTarget(int mood)
{
    switch (mood) {
    case -1:
    case 0:
        return 0;
    case 2:
    case 3:
        return 1;
    default:
        return 0.5;
    }
}

} // namespace sonorell
