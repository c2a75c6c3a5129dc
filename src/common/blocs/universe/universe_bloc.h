#pragma once

#include "common/blocs/universe/universe_event.h"
#include "common/blocs/universe/universe_state.h"
#include "common/repositories/universe/i_universe_repository.h"
#include "utils/bloc/bloc.h"

#include <memory>
#include <optional>

namespace sonorell {

// The stored universes and which one is selected. Follows the repository: every list it
// publishes rebuilds the state, keeping the selection by id.
class UniverseBloc : public Bloc<UniverseEvents, UniverseStates> {
public:
    static constexpr const char* kTypeName = "UniverseBloc";

    // Loads the universes at once.
    explicit UniverseBloc(std::shared_ptr<IUniverseRepository> universeRepository, QObject* parent = nullptr);

    // Stops following the repository, then closes.
    void close();

private:
    QCoro::Task<void> onLoad(const UniverseLoadEvent& event, Emit& emit);
    QCoro::Task<void> onSelect(const UniverseSelectEvent& event, Emit& emit);
    QCoro::Task<void> onReload(const UniverseReloadEvent& event, Emit& emit);

    // The stored universe of the repository's current list with that id.
    std::optional<Universe> storedWithId(const std::optional<UuidValue>& id) const;

    std::shared_ptr<IUniverseRepository> m_universeRepository;
    Subscription m_repositorySubscription;
};

} // namespace sonorell
