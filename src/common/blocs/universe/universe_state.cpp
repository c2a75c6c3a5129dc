/*
 * Builds the loaded state with a list that is never null, logs its universes, and gives one way to
 * read the list from a loaded or a selected state.
 */
#include "common/blocs/universe/universe_state.h"

#include "utils/logger/logger.h"

namespace sonorell {

UniverseLoadedState::UniverseLoadedState(
    const char* typeName, std::shared_ptr<const UniverseList> universes, const std::source_location& creator)
    : UniverseBaseState(typeName, creator)
    , universes(universes ? std::move(universes) : std::make_shared<const UniverseList>())
{
    for (const Universe& universe : *this->universes) {
        Logger().info(LogModule::universe,
            QStringLiteral("   - ") + universe.defaultDisplayName().value_or(QStringLiteral("null")),
            QStringLiteral("UniverseLoadedState"));
    }
}

const UniverseLoadedState* loadedUniverses(const UniverseStates& state)
{
    // std::get_if matches the exact alternative, so a selected state is not found as its base
    // class and needs its own test.
    if (const auto* selected = std::get_if<UniverseSelectedState>(&state)) {
        return selected;
    }
    return std::get_if<UniverseLoadedState>(&state);
}

} // namespace sonorell
