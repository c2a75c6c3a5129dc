/*
 * Writes one info log line per event and per transition, under the holder's type name, unless a
 * type involved is excluded. Exclusions come from two places: the set given to one observer, which
 * covers events and states alike, and the process-wide sets, one for events and one for states,
 * which apply to every observer.
 */
#include "utils/bloc_observer/sonorell_bloc_observer.h"

#include "utils/bloc/bloc_base.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

QSet<QString>& processExcludedStates()
{
    static QSet<QString> types;
    return types;
}

QSet<QString>& processExcludedEvents()
{
    static QSet<QString> types;
    return types;
}

} // namespace

void SonorellBlocObserver::addExcludedStateType(const QString& typeName) { processExcludedStates().insert(typeName); }

void SonorellBlocObserver::addExcludedEventType(const QString& typeName) { processExcludedEvents().insert(typeName); }

SonorellBlocObserver::SonorellBlocObserver(const QStringList& excludedTypes)
    : m_excluded(excludedTypes.cbegin(), excludedTypes.cend())
{
}

void SonorellBlocObserver::onEvent(const BlocBase& bloc, const ObservedValue& event)
{
    if (m_excluded.contains(event.typeName()) || processExcludedEvents().contains(event.typeName())) {
        return;
    }
    Logger().at(bloc.typeName()).level(Level::info).log(QStringLiteral("onEvent:") + formatName(event));
}

void SonorellBlocObserver::onTransition(const BlocBase& bloc, const ObservedTransition& transition)
{
    const QSet<QString>& excludedStates = processExcludedStates();
    // One excluded side is enough: a change from a logged type into an excluded one is dropped as
    // well.
    if (m_excluded.contains(transition.currentState.typeName()) || m_excluded.contains(transition.nextState.typeName())
        || excludedStates.contains(transition.currentState.typeName())
        || excludedStates.contains(transition.nextState.typeName())) {
        return;
    }
    QString line;
    const std::optional<QString> currentPhase = transition.currentState.phaseText();
    // The current state alone picks the phase form; a next state without a phase is then shown by
    // its full text.
    if (currentPhase.has_value() && transition.currentState.typeName() == QLatin1String(kPhasedStateName)) {
        const QString nextPhase = transition.nextState.phaseText().value_or(transition.nextState.text());
        line = QStringLiteral("onTransition: Event UpdateOrchestrationState, Phase:") + formatName(*currentPhase)
            + QStringLiteral(" ->") + formatName(nextPhase);
    } else {
        line = QStringLiteral("onTransition: Event:") + formatName(transition.event) + QStringLiteral(", States:")
            + formatName(transition.currentState) + QStringLiteral(" ->") + formatName(transition.nextState);
    }
    Logger().at(bloc.typeName()).level(Level::info).log(line);
}

QString SonorellBlocObserver::formatName(const QString& textForm)
{
    // The space after the removed words stays, so "Instance of 'Ready'" becomes " 'Ready'", and
    // that space separates the name from the ":" or "->" before it.
    return QString(textForm).remove(QStringLiteral("Instance of"));
}

} // namespace sonorell
