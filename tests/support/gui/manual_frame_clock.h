#pragma once

#include "common/widgets/animation/frame_clock.h"

namespace sonorell::tests {

// A frame clock that moves only when the test says so; advance() shows one frame at the new time
// when something is animating.
class ManualFrameClock final : public FrameClock {
public:
    std::chrono::microseconds now() const override { return m_now; }

    void advance(std::chrono::milliseconds by)
    {
        m_now += by;
        if (isTicking()) {
            Q_EMIT frame();
        }
    }

protected:
    void setTicking(bool) override { }

private:
    std::chrono::microseconds m_now {};
};

// Makes the clock the default one for the scope.
class DefaultFrameClockScope {
public:
    explicit DefaultFrameClockScope(FrameClock& clock) { FrameClock::setDefaultClock(&clock); }
    ~DefaultFrameClockScope() { FrameClock::setDefaultClock(nullptr); }
    DefaultFrameClockScope(const DefaultFrameClockScope&) = delete;
    DefaultFrameClockScope& operator=(const DefaultFrameClockScope&) = delete;
};

} // namespace sonorell::tests
