#pragma once

#include "common/widgets/animation/frame_clock.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

#include <chrono>

namespace sonorell {

// Runs a progress from 0 to 1 (forward) or back (reverse) over its duration on a frame clock and
// reports the eased value on every frame. It holds the clock only while it runs.
class AnimationController : public QObject {
    Q_OBJECT

public:
    explicit AnimationController(std::chrono::milliseconds duration, QEasingCurve curve = QEasingCurve(),
        FrameClock* clock = nullptr, QObject* parent = nullptr);
    ~AnimationController() override;

    // The linear progress, 0 to 1.
    double progress() const { return m_progress; }
    // The progress through the curve.
    double value() const { return m_curve.valueForProgress(m_progress); }
    bool isAnimating() const { return m_running; }

    // A change of direction midway goes on from the current progress, in the time that is left.
    void forward();
    void reverse();
    // Jumps without animating.
    void setProgress(double progress);
    void stop();

Q_SIGNALS:
    void valueChanged(double value);

private:
    void animateTo(double target);
    void onFrame();

    std::chrono::milliseconds m_duration;
    QEasingCurve m_curve;
    QPointer<FrameClock> m_clock;
    double m_progress = 0;
    double m_startProgress = 0;
    double m_target = 0;
    std::chrono::microseconds m_startTime {};
    bool m_running = false;
};

} // namespace sonorell
