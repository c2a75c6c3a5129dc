#pragma once

#include "utils/bloc/bloc_observer.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace sonorell {

// Logs every event that a state holder receives and every transition, except for the event and
// state types it was told to leave out (by their kTypeName).
class SonorellBlocObserver final : public BlocObserver {
public:
    static constexpr const char* kTypeName = "SonorellBlocObserver";
    // The state whose transitions are shown by phase.
    static constexpr const char* kPhasedStateName = "UpdateOrchestrationState";

    explicit SonorellBlocObserver(const QStringList& excludedTypes = {});

    void onEvent(const BlocBase& bloc, const ObservedValue& event) override;
    void onTransition(const BlocBase& bloc, const ObservedTransition& transition) override;

    // The text form without any "Instance of" (the generic text of a value without one of its own).
    static QString formatName(const QString& textForm);
    static QString formatName(const ObservedValue& value) { return formatName(value.text()); }

    // Leaves a state type out for every observer of the process; adding one again is harmless.
    static void addExcludedStateType(const QString& typeName);
    // The same for an event type.
    static void addExcludedEventType(const QString& typeName);

private:
    QSet<QString> m_excluded;
};

} // namespace sonorell
