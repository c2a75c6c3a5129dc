#pragma once

#include "utils/bloc/bloc_values.h"

#include <QString>

#include <optional>

namespace sonorell {

class BlocBase;

// An event or state as the observer sees it, whatever its C++ type.
class ObservedValue {
public:
    virtual ~ObservedValue() = default;
    virtual QString typeName() const = 0;
    virtual QString text() const = 0;
    virtual std::optional<QString> phaseText() const = 0;
};

template <typename T>
class ObservedRef final : public ObservedValue {
public:
    explicit ObservedRef(const T& value) : m_value(value) {}
    QString typeName() const override { return blocTypeName(m_value); }
    QString text() const override { return blocText(m_value); }
    std::optional<QString> phaseText() const override { return blocPhaseText(m_value); }

private:
    const T& m_value;
};

struct ObservedTransition {
    const ObservedValue& event;
    const ObservedValue& currentState;
    const ObservedValue& nextState;
};

// The process-wide observer of all state holders (BlocBase::setObserver). Both calls are made
// synchronously: onEvent when an event is added, onTransition when a handler emits a state.
class BlocObserver {
public:
    virtual ~BlocObserver() = default;
    virtual void onEvent(const BlocBase& bloc, const ObservedValue& event) = 0;
    virtual void onTransition(const BlocBase& bloc, const ObservedTransition& transition) = 0;
};

} // namespace sonorell
