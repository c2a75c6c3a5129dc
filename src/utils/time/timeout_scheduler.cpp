#include "utils/time/timeout_scheduler.h"

#include <QTimer>

namespace sonorell {

namespace {

class QtTimeoutScheduler final : public ITimeoutScheduler {
public:
    std::shared_ptr<void> schedule(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        auto* timer = new QTimer();
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [fire = std::move(fire)] { fire(); });
        timer->start(delay);
        // The handle may be dropped from inside the timer's own signal: delete it later.
        return std::shared_ptr<void>(timer, [](QTimer* t) {
            t->stop();
            t->deleteLater();
        });
    }
};

} // namespace

ITimeoutScheduler& defaultTimeoutScheduler()
{
    static QtTimeoutScheduler scheduler;
    return scheduler;
}

} // namespace sonorell
