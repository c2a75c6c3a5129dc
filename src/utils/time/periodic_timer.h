#pragma once

#include "utils/time/timeout_scheduler.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace sonorell {

// Calls a tick every interval until cancelled, on the one-shot timers of a scheduler, so that
// virtual time drives it in tests. Each tick is due one interval after the previous one fired.
class PeriodicTimer {
public:
    static constexpr const char* kTypeName = "PeriodicTimer";

    explicit PeriodicTimer(ITimeoutScheduler& scheduler = defaultTimeoutScheduler());
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // Replaces a running timer. An interval of 0 or less raises ArgumentError.
    void start(std::chrono::milliseconds interval, std::function<void()> tick);
    // Also from inside a tick: no further tick follows.
    void cancel();
    bool isActive() const { return m_run != nullptr; }

    // Raises ArgumentError naming `what` unless the interval is above 0.
    static void requirePositive(std::chrono::milliseconds interval, const QString& what);
    // A period read from the configuration, which may hold 0 or less: then the field's default,
    // with a warning naming the field.
    static std::chrono::milliseconds configuredInterval(
        std::chrono::milliseconds configured, std::chrono::milliseconds fieldDefault, const QString& field);

private:
    struct Run;
    static void scheduleNext(const std::shared_ptr<Run>& run);

    ITimeoutScheduler& m_scheduler;
    std::shared_ptr<Run> m_run;
};

} // namespace sonorell
