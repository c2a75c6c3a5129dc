/*
 * Adds the flow evaluation event's type name to two exclusion lists on each construction, after
 * the base event has been built.
 */
#include "common/blocs/update_orchestration/update_orchestration_event.h"

#include "utils/bloc_observer/sonorell_bloc_observer.h"

namespace sonorell {

EvaluateFlowEvent::EvaluateFlowEvent(std::source_location creator)
    : UpdateOrchestrationEvent(kTypeName, creator)
{
    SonorellBlocObserver::addExcludedEventType(QString::fromLatin1(kTypeName));
    SRBaseEvent::addExcludedType(QString::fromLatin1(kTypeName));
}

} // namespace sonorell
