#pragma once

#include "utils/bloc/state_holder.h"

#include <memory>
#include <utility>

namespace sonorell {

// A broadcast stream of shared values on the state holders' delivery: any number of listeners,
// each getting the values added after it subscribed (nothing earlier, nothing replayed), one
// event-loop turn after the add at the earliest and in the order they were added. A value added
// while nobody listens is lost. An error thrown by a listener goes to the central error path; the
// other listeners and later values still arrive. Used on the UI thread only.
template <typename T> class DataStream : private StateHolder<std::shared_ptr<const T>> {
    using Holder = StateHolder<std::shared_ptr<const T>>;

public:
    using Value = std::shared_ptr<const T>;

    DataStream()
        : Holder("DataStream", nullptr)
    {
    }

    using Holder::listen;

    // The value itself goes out, not a copy of what it points at: a listener sees the object as
    // it is when the listener runs.
    void add(Value value) { this->publish(std::move(value)); }
};

} // namespace sonorell
