/*
 * Defines the single request of the engine integration's holder, on a base that records the type
 * name and the place of creation. The location default is evaluated at the call, so it names the
 * code that asked for the unload.
 */
#pragma once

#include "utils/invocation_location/invocation_location.h"

#include <source_location>

namespace sonorell {

class KesaIntegrationEvent : public SRBaseEvent {
protected:
    KesaIntegrationEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:KesaIntegrationBloc"), typeName, creator)
    {
    }
};

// Takes the engine down.
class KesaIntegrationUnload final : public KesaIntegrationEvent {
public:
    static constexpr const char* kTypeName = "KesaIntegrationUnload";
    explicit KesaIntegrationUnload(std::source_location creator = std::source_location::current())
        : KesaIntegrationEvent(kTypeName, creator)
    {
    }
};

} // namespace sonorell
