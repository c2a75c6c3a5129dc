#pragma once

#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sonorell::tests {

// Virtual time: timers fire only when the test advances the clock, in due order, once each,
// and not at all when their handle was dropped first. It is the clock as well, so one advance
// moves both; it starts at `start` milliseconds since the epoch.
class VirtualTimers final : public ITimeoutScheduler, public IClock {
public:
    explicit VirtualTimers(std::chrono::milliseconds start = std::chrono::milliseconds(0)) : m_now(start) {}

    std::shared_ptr<void> schedule(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        auto entry = std::make_shared<std::function<void()>>(std::move(fire));
        m_pending.push_back({m_now + delay, m_sequence++, entry});
        return entry;
    }

    void advance(std::chrono::milliseconds elapsed)
    {
        const auto target = m_now + elapsed;
        while (true) {
            auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == m_pending.end() || next->due > target) {
                break;
            }
            const Pending due = *next;
            m_pending.erase(next);
            m_now = due.due;
            if (const auto fire = due.fire.lock()) {
                (*fire)();
            }
        }
        m_now = target;
    }

    std::chrono::milliseconds now() const override { return m_now; }

    // When the earliest timer whose handle is still held is due.
    std::optional<std::chrono::milliseconds> nextDue() const
    {
        std::optional<std::chrono::milliseconds> next;
        for (const Pending& pending : m_pending) {
            if (!pending.fire.expired() && (!next || pending.due < *next)) {
                next = pending.due;
            }
        }
        return next;
    }

private:
    struct Pending {
        std::chrono::milliseconds due;
        unsigned long sequence;
        std::weak_ptr<std::function<void()>> fire;
    };
    std::chrono::milliseconds m_now;
    unsigned long m_sequence = 0;
    std::vector<Pending> m_pending;
};

} // namespace sonorell::tests
