/*
 * Repeats a callback by chaining one-shot timers: start() builds a Run, and scheduleNext() arms a
 * timer whose callback arms the next one and then calls the tick. The timer object and a tick in
 * progress own the Run, while the scheduled callback only observes it. So cancel() ends the chain
 * by dropping the pending handle and its own reference.
 */
#include "utils/time/periodic_timer.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "utils/logger/logger.h"

namespace sonorell {

struct PeriodicTimer::Run {
    ITimeoutScheduler& scheduler;
    std::chrono::milliseconds interval;
    std::function<void()> tick;
    std::shared_ptr<void> pending;
};

PeriodicTimer::PeriodicTimer(ITimeoutScheduler& scheduler)
    : m_scheduler(scheduler)
{
}

PeriodicTimer::~PeriodicTimer()
{
    cancel();
}

void PeriodicTimer::start(std::chrono::milliseconds interval, std::function<void()> tick)
{
    // Checked before the cancel, so that a rejected interval leaves a running timer untouched.
    requirePositive(interval, QStringLiteral("interval"));
    cancel();
    m_run = std::make_shared<Run>(Run { m_scheduler, interval, std::move(tick), nullptr });
    scheduleNext(m_run);
}

void PeriodicTimer::cancel()
{
    if (m_run) {
        // A tick in progress holds the run until it returns; the next one must not fire.
        m_run->pending.reset();
        m_run.reset();
    }
}

void PeriodicTimer::scheduleNext(const std::shared_ptr<Run>& run)
{
    // Captured weakly: the run owns the handle, and through it the callback, so a strong capture
    // would close a cycle and keep the run alive after its owner let go.
    run->pending = run->scheduler.schedule(run->interval, [weak = std::weak_ptr<Run>(run)] {
        const std::shared_ptr<Run> current = weak.lock();
        if (!current) {
            return;
        }
        // Scheduled before the tick, so that a cancel or a restart inside the tick drops it.
        scheduleNext(current);
        current->tick();
    });
}

void PeriodicTimer::requirePositive(std::chrono::milliseconds interval, const QString& what)
{
    if (interval.count() <= 0) {
        throw ArgumentError(QStringLiteral("a periodic timer's ") + what
            + QStringLiteral(" must be above 0 ms, not ") + QString::number(interval.count())
            + QStringLiteral(" ms"));
    }
}

std::chrono::milliseconds PeriodicTimer::configuredInterval(
    std::chrono::milliseconds configured, std::chrono::milliseconds fieldDefault, const QString& field)
{
    if (configured.count() > 0) {
        return configured;
    }
    Logger().warning(LogModule::config,
        QStringLiteral("The configured interval ") + field + QStringLiteral(" of ")
            + QString::number(configured.count())
            + QStringLiteral(" ms is not above 0; using its default of ")
            + QString::number(fieldDefault.count()) + QStringLiteral(" ms"));
    return fieldDefault;
}

} // namespace sonorell
