/*
 * Defines the four requests the private install queue takes and joins them in the variant its
 * holder handles. A request is built where it is raised and passes its type name and creation
 * place up to the shared event base. Only the start request carries data, the candidates to
 * install.
 */
#pragma once

#include "common/blocs/install/local_candidate.h"
#include "utils/invocation_location/invocation_location.h"

#include <source_location>
#include <variant>

namespace sonorell {

// The protected constructor means only a concrete event can be created. Each one passes its own
// kTypeName, since a base constructor cannot see which type is being built.
class LocalInstallEvent : public SRBaseEvent {
protected:
    LocalInstallEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:LocalInstallBloc"), typeName, creator)
    {
    }
};

// Replaces the tasks by one per candidate and installs them.
class LocalStartInstallationEvent final : public LocalInstallEvent {
public:
    static constexpr const char* kTypeName = "LocalStartInstallationEvent";
    // The default for creator is evaluated at the call, so it names the caller's line; a helper
    // that builds events for others has to pass its own caller's location on. Inside the
    // initializer list the parameter hides the member of the same name, so the move takes from the
    // parameter.
    explicit LocalStartInstallationEvent(
        LocalCandidates candidates, std::source_location creator = std::source_location::current())
        : LocalInstallEvent(kTypeName, creator)
        , candidates(std::move(candidates))
    {
    }
    LocalCandidates candidates;
};

class LocalSkipInstallationsEvent final : public LocalInstallEvent {
public:
    static constexpr const char* kTypeName = "LocalSkipInstallationsEvent";
    explicit LocalSkipInstallationsEvent(std::source_location creator = std::source_location::current())
        : LocalInstallEvent(kTypeName, creator)
    {
    }
};

class LocalRetryInstallationsEvent final : public LocalInstallEvent {
public:
    static constexpr const char* kTypeName = "LocalRetryInstallationsEvent";
    explicit LocalRetryInstallationsEvent(std::source_location creator = std::source_location::current())
        : LocalInstallEvent(kTypeName, creator)
    {
    }
};

// Ends a run: the alias service's lists cleared, the tasks emptied.
class LocalFinishInstallationEvent final : public LocalInstallEvent {
public:
    static constexpr const char* kTypeName = "LocalFinishInstallationEvent";
    explicit LocalFinishInstallationEvent(std::source_location creator = std::source_location::current())
        : LocalInstallEvent(kTypeName, creator)
    {
    }
};

using LocalInstallEvents = std::variant<LocalStartInstallationEvent, LocalSkipInstallationsEvent,
    LocalRetryInstallationsEvent, LocalFinishInstallationEvent>;

} // namespace sonorell
