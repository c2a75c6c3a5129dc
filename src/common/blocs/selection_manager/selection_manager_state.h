#pragma once

#include "common/entities/preset.h"
#include "common/models/universe/universe.h"
#include "common/services/recover/recover_snapshot.h"
#include "utils/invocation_location/invocation_location.h"

#include <source_location>
#include <variant>

namespace sonorell {

class SelectionManagerState : public SRBaseState {
protected:
    SelectionManagerState(const char* typeName, const std::source_location& creator)
        : SRBaseState(QStringLiteral("Bloc:SelectionManagerBloc"), typeName, creator)
    {
    }
};

// Nothing selected.
class SelectionManagerInitialState final : public SelectionManagerState {
public:
    static constexpr const char* kTypeName = "SelectionManagerInitialState";
    explicit SelectionManagerInitialState(std::source_location creator = std::source_location::current())
        : SelectionManagerState(kTypeName, creator)
    {
    }
};

// The preset's content is loaded; `snapshot` is the play state the soundboard starts from.
class SelectionManagerSelectedState final : public SelectionManagerState {
public:
    static constexpr const char* kTypeName = "SelectionManagerSelectedState";
    SelectionManagerSelectedState(Universe universe, Preset preset, RecoverSnapshot snapshot,
        bool keepSnapshot = false, bool keptContent = false,
        std::source_location creator = std::source_location::current())
        : SelectionManagerState(kTypeName, creator)
        , universe(std::move(universe))
        , preset(std::move(preset))
        , snapshot(std::move(snapshot))
        , keepSnapshot(keepSnapshot)
        , keptContent(keptContent)
    {
    }

    Universe universe;
    Preset preset;
    RecoverSnapshot snapshot;
    // The select asked to keep the stored snapshot: the preset is the one already playing under a
    // new identity (renamed, saved as a copy or over another preset).
    bool keepSnapshot;
    // The content loaded for the selection before serves this one unchanged: nothing was stopped
    // or reloaded, and the board built for the selection before goes on under this one.
    bool keptContent;
};

// The content was unloaded for a content update; the pair is selected again on resume.
class SelectionManagerSuspendedState final : public SelectionManagerState {
public:
    static constexpr const char* kTypeName = "SelectionManagerSuspendedState";
    SelectionManagerSuspendedState(
        Universe universe, Preset preset, std::source_location creator = std::source_location::current())
        : SelectionManagerState(kTypeName, creator)
        , universe(std::move(universe))
        , preset(std::move(preset))
    {
    }

    Universe universe;
    Preset preset;
};

using SelectionManagerStates = std::variant<SelectionManagerInitialState, SelectionManagerSelectedState,
    SelectionManagerSuspendedState>;

} // namespace sonorell
