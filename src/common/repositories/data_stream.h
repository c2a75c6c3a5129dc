#pragma once

#include "utils/bloc/bloc_base.h"

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace sonorell {

// A broadcast stream of shared values on the state holders' listener machinery: any number of
// listeners, each getting the values added after it subscribed (nothing earlier, nothing
// replayed), one event-loop turn after the add at the earliest and in the order they were added.
// A value added while nobody listens is lost. An error thrown by a listener goes to the central
// error path; the other listeners and later values still arrive. Used on the UI thread only.
template <typename T> class DataStream : public BlocBase {
public:
    using Value = std::shared_ptr<const T>;

    DataStream()
        : BlocBase("DataStream")
    {
    }

    [[nodiscard]] Subscription listen(std::function<void(const Value&)> listener) const
    {
        return addListener([listener = std::move(listener)](
                               const void* value) { listener(*static_cast<const Value*>(value)); });
    }

    // The value itself goes out, not a copy of what it points at: a listener sees the object as
    // it is when the listener runs.
    void add(Value value)
    {
        m_pending.push_back(std::move(value));
        scheduleDelivery();
    }

private:
    void deliverNext() override
    {
        if (m_pending.empty()) {
            return;
        }
        // Taken out first: a listener may add again, which appends to the queue.
        const Value delivered = std::move(m_pending.front());
        m_pending.pop_front();
        notifyListeners(&delivered);
    }

    std::deque<Value> m_pending;
};

} // namespace sonorell
