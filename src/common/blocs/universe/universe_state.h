#pragma once

#include "common/repositories/universe/i_universe_repository.h"
#include "utils/invocation_location/invocation_location.h"

#include <memory>
#include <source_location>
#include <variant>

namespace sonorell {

class UniverseBaseState : public SRBaseState {
protected:
    UniverseBaseState(const char* typeName, const std::source_location& creator)
        : SRBaseState(QStringLiteral("Bloc:UniverseBloc"), typeName, creator)
    {
    }
};

class UniverseInitialState final : public UniverseBaseState {
public:
    static constexpr const char* kTypeName = "UniverseInitialState";
    explicit UniverseInitialState(std::source_location creator = std::source_location::current())
        : UniverseBaseState(kTypeName, creator)
    {
    }
};

// The stored universes, nothing selected. Making one logs the display name of each universe.
class UniverseLoadedState : public UniverseBaseState {
public:
    static constexpr const char* kTypeName = "UniverseLoadedState";
    explicit UniverseLoadedState(std::shared_ptr<const UniverseList> universes,
        std::source_location creator = std::source_location::current())
        : UniverseLoadedState(kTypeName, std::move(universes), creator)
    {
    }

    // States have no value equality; the base's would make every loaded state equal.
    friend bool operator==(const UniverseLoadedState&, const UniverseLoadedState&) = delete;

    // The repository's list at the time the state was made.
    std::shared_ptr<const UniverseList> universes;

protected:
    UniverseLoadedState(const char* typeName, std::shared_ptr<const UniverseList> universes,
        const std::source_location& creator);
};

// The stored universes and the selected one, which is always one of them.
class UniverseSelectedState final : public UniverseLoadedState {
public:
    static constexpr const char* kTypeName = "UniverseSelectedState";
    UniverseSelectedState(std::shared_ptr<const UniverseList> universes, Universe universe,
        std::source_location creator = std::source_location::current())
        : UniverseLoadedState(kTypeName, std::move(universes), creator)
        , universe(std::move(universe))
    {
    }

    Universe universe;
};

using UniverseStates = std::variant<UniverseInitialState, UniverseLoadedState, UniverseSelectedState>;

// The list of a loaded or selected state; null in the initial state.
const UniverseLoadedState* loadedUniverses(const UniverseStates& state);

} // namespace sonorell
