#pragma once

#include "utils/bloc/state_holder.h"

#include <concepts>
#include <utility>

namespace sonorell {

// A value holder: it takes no events, and a value equal to the current one is not published.
// Derived holders offer named setters that call emit().
template <std::equality_comparable State>
class Cubit : public StateHolder<State> {
protected:
    Cubit(const char* typeName, State initial, QObject* parent = nullptr)
        : StateHolder<State>(typeName, std::move(initial), parent)
    {
    }

    void emit(State next)
    {
        if (this->isClosed() || next == this->state()) {
            return;
        }
        this->publish(std::move(next));
    }
};

} // namespace sonorell
