/*
 * Keeps the list of universes and the selected one in step with the repository. Construction
 * registers the handlers and queues the first load; later publications of the repository come back
 * as reload events. All handlers read the list from the repository itself, so events carry no
 * list, and a selection is found again by its id.
 */
#include "common/blocs/universe/universe_bloc.h"

#include "common/services/usage_tracking/usage_tracker.h"

namespace sonorell {

UniverseSelectEvent::UniverseSelectEvent(Universe universe, std::source_location creator)
    : UniverseBaseEvent(kTypeName, creator)
    , universe(std::move(universe))
{
    // The member is read through this because the parameter of the same name has been moved from.
    UsageTracker::instance().report(UsageEvent::UniverseSelected,
        UsageTrackerData(this->universe.defaultDisplayName().value_or(QString())));
}

UniverseBloc::UniverseBloc(std::shared_ptr<IUniverseRepository> universeRepository, QObject* parent)
    : Bloc(kTypeName, UniverseInitialState(), parent)
    , m_universeRepository(std::move(universeRepository))
{
    Logger().trace(LogModule::universe, QStringLiteral("create"));
    // The published list is ignored; onReload fetches the current one when its turn comes.
    m_repositorySubscription = m_universeRepository->dataStream().listen([this](const auto& /*universes*/) {
        Logger().trace(LogModule::universe, QStringLiteral("universe repository changed"));
        add(UniverseReloadEvent());
    });
    on<UniverseLoadEvent>(&UniverseBloc::onLoad);
    on<UniverseSelectEvent>(&UniverseBloc::onSelect);
    on<UniverseReloadEvent>(&UniverseBloc::onReload);
    // Queued last, when the handler for it is registered.
    add(UniverseLoadEvent());
}

void UniverseBloc::close()
{
    Logger().trace(LogModule::universe, QStringLiteral("close"));
    // Cancelled before closing, so that a later publication cannot add an event to a closed bloc.
    m_repositorySubscription.cancel();
    Bloc::close();
}

// Returns a copy, which stays valid when the repository replaces its list; empty when there is no
// id or no match.
std::optional<Universe> UniverseBloc::storedWithId(const std::optional<UuidValue>& id) const
{
    if (!id) {
        return std::nullopt;
    }
    // Held for the whole loop: the repository may hand out a list that only this pointer keeps.
    const std::shared_ptr<const UniverseList> universes = m_universeRepository->universes();
    for (const Universe& universe : *universes) {
        if (universe.id() == id) {
            return universe;
        }
    }
    return std::nullopt;
}

QCoro::Task<void> UniverseBloc::onLoad(const UniverseLoadEvent& /*event*/, Emit& emit)
{
    co_await emit.guard(m_universeRepository->loadAll());
    const std::shared_ptr<const UniverseList> universes = m_universeRepository->universes();
    Logger().info(
        LogModule::universe, QStringLiteral("Loaded universes:") + QString::number(universes->size()));
    emit(UniverseLoadedState(universes));
}

QCoro::Task<void> UniverseBloc::onSelect(const UniverseSelectEvent& event, Emit& emit)
{
    Logger().warning(LogModule::universe, QStringLiteral("_handleUniverseSelect "));
    Logger().logFunctionEntered(Level::trace, QStringLiteral("Universe: ") + event.universe.toString());
    // A selection before the first load is dropped, not kept for later.
    if (loadedUniverses(state()) == nullptr) {
        co_return;
    }
    // The stored object, not the event's: a universe made from a preset's tags has other fields.
    if (std::optional<Universe> stored = storedWithId(event.universe.id())) {
        // An id the repository does not know leaves the state as it is.
        emit(UniverseSelectedState(m_universeRepository->universes(), std::move(*stored)));
    }
}

QCoro::Task<void> UniverseBloc::onReload(const UniverseReloadEvent& /*event*/, Emit& emit)
{
    const std::shared_ptr<const UniverseList> universes = m_universeRepository->universes();
    // The pointer leads into the current state, so the id is read from it before anything new is
    // emitted.
    if (const auto* selected = std::get_if<UniverseSelectedState>(&state())) {
        std::optional<Universe> universe = storedWithId(selected->universe.id());
        // Example: the selected universe was removed and A and B remain, so A becomes selected.
        // With an empty list the selection is given up and a plain loaded state follows.
        if (!universe && !universes->empty()) {
            universe = universes->front();
            Logger().warning(LogModule::universe,
                QStringLiteral("_handleReload re-selecting universe fallback ") + universe->toString());
        }
        if (universe) {
            emit(UniverseSelectedState(universes, std::move(*universe)));
        } else {
            emit(UniverseLoadedState(universes));
        }
    } else if (std::holds_alternative<UniverseLoadedState>(state())) {
        // In the initial state a reload publishes nothing; onLoad brings the first list.
        emit(UniverseLoadedState(universes));
    }
    co_return;
}

} // namespace sonorell
