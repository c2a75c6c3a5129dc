#pragma once

#include "utils/bloc/bloc_observer.h"
#include "utils/bloc/state_holder.h"

#include <QStringList>

namespace sonorell::testing {

// A holder whose states the test sets, for widgets that only follow a state.
template <typename State> class StateSource : public StateHolder<State> {
public:
    explicit StateSource(State initial)
        : StateHolder<State>("StateSource", std::move(initial))
    {
    }
    void set(State next) { this->publish(std::move(next)); }
};

// Records "<holder>:<event>" for every event added to any holder while it is installed.
class RecordingObserver final : public BlocObserver {
public:
    void onEvent(const BlocBase& bloc, const ObservedValue& event) override
    {
        events << bloc.typeName() + QLatin1Char(':') + event.typeName();
    }
    void onTransition(const BlocBase&, const ObservedTransition&) override { }
    QStringList events;
};

} // namespace sonorell::testing
