/*
 * Carries the requests the selection manager takes: choose a preset, recover, and suspend or
 * resume. Each is a value tagged with its type name and the place that built it. The variant at
 * the end is the type a sender such as SuspendService passes on.
 */
#pragma once

#include "common/entities/preset.h"
#include "common/models/universe/universe.h"
#include "utils/invocation_location/invocation_location.h"

#include <source_location>
#include <variant>

namespace sonorell {

class SelectionManagerEvent : public SRBaseEvent {
protected:
    SelectionManagerEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:SelectionManagerBloc"), typeName, creator)
    {
    }
};

// `keepSnapshot`: the preset is the one already playing under a new identity, so its play state
// carries over.
class SelectionManagerSelectEvent final : public SelectionManagerEvent {
public:
    static constexpr const char* kTypeName = "SelectionManagerSelectEvent";
    // The default argument is evaluated at the call, so `creator` names the code that built the
    // event. It has to stand in each public constructor: in the base class it would name these
    // lines instead.
    SelectionManagerSelectEvent(Universe universe, Preset preset, bool keepSnapshot,
        std::source_location creator = std::source_location::current())
        : SelectionManagerEvent(kTypeName, creator)
        , universe(std::move(universe))
        , preset(std::move(preset))
        , keepSnapshot(keepSnapshot)
    {
    }

    Universe universe;
    Preset preset;
    bool keepSnapshot;
};

// Has no payload, so the handler has to find out for itself what to recover.
class SelectionManagerRecoverEvent final : public SelectionManagerEvent {
public:
    static constexpr const char* kTypeName = "SelectionManagerRecoverEvent";
    explicit SelectionManagerRecoverEvent(std::source_location creator = std::source_location::current())
        : SelectionManagerEvent(kTypeName, creator)
    {
    }
};

// True takes the content out of the engine, false puts the suspended selection back.
class SelectionManagerSuspendEvent final : public SelectionManagerEvent {
public:
    static constexpr const char* kTypeName = "SelectionManagerSuspendEvent";
    // Explicit, so that a bare bool is not taken for an event.
    explicit SelectionManagerSuspendEvent(
        bool suspend, std::source_location creator = std::source_location::current())
        : SelectionManagerEvent(kTypeName, creator)
        , suspend(suspend)
    {
    }

    bool suspend;
};

using SelectionManagerEvents
    = std::variant<SelectionManagerSelectEvent, SelectionManagerRecoverEvent, SelectionManagerSuspendEvent>;

} // namespace sonorell
