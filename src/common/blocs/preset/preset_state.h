#pragma once

#include "common/entities/preset.h"
#include "common/models/universe/universe.h"
#include "common/repositories/preset/i_preset_metadata_repository.h"
#include "utils/invocation_location/invocation_location.h"

#include <memory>
#include <optional>
#include <source_location>
#include <variant>

namespace sonorell {

// The states of PresetBloc. No value equality: every emitted state reaches the listeners. The
// preset list of a state is the preset repository's own live list, shared read-only.
class PresetBaseState : public SRBaseState {
protected:
    PresetBaseState(const char* typeName, const std::source_location& creator)
        : SRBaseState(QStringLiteral("Bloc:PresetBloc"), typeName, creator)
    {
    }
};

// Nothing loaded yet.
class PresetInitialState final : public PresetBaseState {
public:
    static constexpr const char* kTypeName = "PresetInitialState";
    explicit PresetInitialState(std::source_location creator = std::source_location::current())
        : PresetBaseState(kTypeName, creator)
    {
    }
};

// The presets of a universe are loaded; none is selected yet. A selected state is a loaded
// state too: see loadedStateOf.
class PresetLoadedState : public PresetBaseState {
public:
    static constexpr const char* kTypeName = "PresetLoadedState";
    PresetLoadedState(Universe universe, std::shared_ptr<const PresetList> presets,
        std::source_location creator = std::source_location::current())
        : PresetLoadedState(kTypeName, std::move(universe), std::move(presets), creator)
    {
    }

    // States have no value equality; the base's would make every loaded state equal.
    friend bool operator==(const PresetLoadedState&, const PresetLoadedState&) = delete;

    QString toString() const;

    Universe universe;
    std::shared_ptr<const PresetList> presets;

protected:
    PresetLoadedState(const char* typeName, Universe universe, std::shared_ptr<const PresetList> presets,
        const std::source_location& creator)
        : PresetBaseState(typeName, creator)
        , universe(std::move(universe))
        , presets(std::move(presets))
    {
    }
};

class PresetSelectedState final : public PresetLoadedState {
public:
    static constexpr const char* kTypeName = "PresetSelectedState";
    PresetSelectedState(Universe universe, std::shared_ptr<const PresetList> presets, Preset preset,
        std::source_location creator = std::source_location::current())
        : PresetLoadedState(kTypeName, std::move(universe), std::move(presets), creator)
        , preset(std::move(preset))
    {
    }

    // The same universe; the selected preset stays unless another is given.
    PresetSelectedState copyWith(std::shared_ptr<const PresetList> presets,
        std::optional<Preset> preset = std::nullopt,
        std::source_location creator = std::source_location::current()) const
    {
        return PresetSelectedState(universe, std::move(presets), preset.value_or(this->preset), creator);
    }

    QString toString() const;

    Preset preset;
};

// A marker emitted just before the selected state of a select, create, copy or overwrite, so
// that a listener waiting for a change sees one.
class PresetChangedState final : public PresetBaseState {
public:
    static constexpr const char* kTypeName = "PresetChangedState";
    explicit PresetChangedState(std::source_location creator = std::source_location::current())
        : PresetBaseState(kTypeName, creator)
    {
    }
};

using PresetStates
    = std::variant<PresetInitialState, PresetLoadedState, PresetSelectedState, PresetChangedState>;

// The loaded part of a loaded or selected state; null for the others.
const PresetLoadedState* loadedStateOf(const PresetStates& state);

} // namespace sonorell
