#pragma once

#include "utils/bloc/state_holder.h"

#include <utility>

namespace sonorell {

// A stream with a current value: value() reads it at once, listeners get every later value
// from the event loop, in order. Unlike a value holder it publishes equal values too, because
// the media handler's copies are events for its listeners.
template <typename T> class ValueStream : public StateHolder<T> {
public:
    ValueStream(const char* typeName, T initial)
        : StateHolder<T>(typeName, std::move(initial))
    {
    }

    const T& value() const { return this->state(); }
    void add(T next) { this->publish(std::move(next)); }
};

} // namespace sonorell
