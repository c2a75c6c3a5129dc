#pragma once

#include "utils/bloc/state_holder.h"

#include <concepts>
#include <utility>

namespace sonorell {

// Which values equal to the current one a value holder drops.
enum class EqualValues {
    // Every one, the first value included.
    dropped,
    // Only once the holder has published something: a first value equal to the initial one is
    // still published.
    droppedOncePublished,
};

// A value holder: it takes no events, and a value equal to the current one is not published.
// Derived holders offer named setters that call emit().
template <std::equality_comparable State> class Cubit : public StateHolder<State> {
protected:
    Cubit(const char* typeName, State initial, QObject* parent = nullptr)
        : StateHolder<State>(typeName, std::move(initial), parent)
    {
    }

    Cubit(const char* typeName, State initial, EqualValues equalValues, QObject* parent = nullptr)
        : StateHolder<State>(typeName, std::move(initial), parent)
        , m_equalValues(equalValues)
    {
    }

    void emit(State next)
    {
        if (this->isClosed()) {
            return;
        }
        const bool dropsEqual = m_equalValues == EqualValues::dropped || m_published;
        if (dropsEqual && next == this->state()) {
            return;
        }
        m_published = true;
        this->publish(std::move(next));
    }

private:
    EqualValues m_equalValues = EqualValues::dropped;
    bool m_published = false;
};

} // namespace sonorell
