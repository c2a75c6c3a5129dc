/*
 * Counts the users of a frame clock and switches the ticking only when the count leaves zero or
 * returns to it, so several animations share one timer. Each acquire needs its own release, or the
 * timer runs on.
 */
#include "common/widgets/animation/frame_clock.h"

namespace sonorell {

namespace {

FrameClock* g_defaultOverride = nullptr;

} // namespace

void FrameClock::acquire()
{
    if (m_users++ == 0) {
        setTicking(true);
    }
}

void FrameClock::release()
{
    // A release too many is ignored, so the count cannot fall below zero.
    if (m_users > 0 && --m_users == 0) {
        setTicking(false);
    }
}

FrameClock& FrameClock::defaultClock()
{
    if (g_defaultOverride != nullptr) {
        return *g_defaultOverride;
    }
    // Never deleted, so it is still there for objects that go at program exit.
    static SystemFrameClock* const system = new SystemFrameClock();
    return *system;
}

void FrameClock::setDefaultClock(FrameClock* clock)
{
    // The clock is not owned here, and null brings the system clock back. Animation controllers
    // keep the clock they took when made, so a change reaches only later ones.
    g_defaultOverride = clock;
}

SystemFrameClock::SystemFrameClock(QObject* parent)
    : FrameClock(parent)
{
    m_elapsed.start();
    // Qt's default coarse timer may stray by 5 percent; at 16 ms a precise one gives about 62
    // ticks a second.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &FrameClock::frame);
}

std::chrono::microseconds SystemFrameClock::now() const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::nanoseconds(m_elapsed.nsecsElapsed()));
}

void SystemFrameClock::setTicking(bool ticking)
{
    if (ticking) {
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

} // namespace sonorell
