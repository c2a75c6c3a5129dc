#pragma once

#include <QColor>
#include <QRadialGradient>
#include <QSizeF>

#include <chrono>

class QPainter;

namespace sonorell {

// What the glow behind the play button is drawn from; the layer repaints only when one differs.
struct PlayButtonGlowInput {
    QColor color;
    // The curved pulse, 0 to 1.
    double pulse = 0;
    double intensity = 0;
    bool isPlaying = false;
    // The button's side and the inset of its playing disc.
    double buttonSize = 85;
    double discInset = 16;

    bool operator==(const PlayButtonGlowInput&) const = default;
};

// One ring of the glow: uniform inside r0, fading out to nothing at r1.
struct GlowRing {
    double r0 = 0;
    double r1 = 0;
    double opacity = 0;
};

// The pulsing glow of the play button, as pure functions of its inputs.
struct PlayButtonGlowPainter {
    // How far the glow's square reaches beyond the button on every side.
    static constexpr double kSpill = 55;

    static GlowRing outerGlow(const PlayButtonGlowInput& input);
    static GlowRing innerGlow(const PlayButtonGlowInput& input);
    static QRadialGradient ringGradient(QPointF centre, const GlowRing& ring, const QColor& color);
    // Paints both rings around the centre of a canvas of the given size; nothing while stopped.
    static void paint(QPainter& painter, QSizeF canvas, const PlayButtonGlowInput& input);
};

struct PulseDurations {
    std::chrono::milliseconds attack;
    std::chrono::milliseconds decay;
};

// A louder scene pulses faster.
PulseDurations pulseDurations(double intensity);

// Where the glow's colour heads for a mood index: 0 towards the first accent colour, 1 towards
// the second, 0.5 between them.
double moodColorTarget(int mood);

} // namespace sonorell
