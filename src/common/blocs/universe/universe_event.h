#pragma once

#include "common/models/universe/universe.h"
#include "utils/invocation_location/invocation_location.h"

#include <source_location>
#include <variant>

namespace sonorell {

class UniverseBaseEvent : public SRBaseEvent {
protected:
    UniverseBaseEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:UniverseBloc"), typeName, creator)
    {
    }
};

// Reads every universe from the repository.
class UniverseLoadEvent final : public UniverseBaseEvent {
public:
    static constexpr const char* kTypeName = "UniverseLoadEvent";
    explicit UniverseLoadEvent(std::source_location creator = std::source_location::current())
        : UniverseBaseEvent(kTypeName, creator)
    {
    }
};

// Selects the stored universe with this universe's id. Making one reports the usage event
// UniverseSelected with the display name.
class UniverseSelectEvent final : public UniverseBaseEvent {
public:
    static constexpr const char* kTypeName = "UniverseSelectEvent";
    explicit UniverseSelectEvent(
        Universe universe, std::source_location creator = std::source_location::current());

    Universe universe;
};

// The repository published a change; the state is built again from its list.
class UniverseReloadEvent final : public UniverseBaseEvent {
public:
    static constexpr const char* kTypeName = "UniverseReloadEvent";
    explicit UniverseReloadEvent(std::source_location creator = std::source_location::current())
        : UniverseBaseEvent(kTypeName, creator)
    {
    }
};

using UniverseEvents = std::variant<UniverseLoadEvent, UniverseSelectEvent, UniverseReloadEvent>;

} // namespace sonorell
