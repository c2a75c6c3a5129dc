#pragma once

#include "common/blocs/asset_metadata/asset_metadata_event.h"
#include "common/blocs/asset_metadata/asset_metadata_state.h"
#include "utils/bloc/bloc.h"
#include "utils/bloc/completion.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace sonorell {

class AssetMetadataRepositoriesFacade;
class IKesaPagesRepository;

// Puts the content of one preset into the engine and takes it out again. Loads run one at a
// time: a load arriving meanwhile is queued, and a newer one replaces it. An unload drops the
// queued load, waits for the running one and then empties the stacks; a load arriving during
// an unload waits for it. So the engine always ends with what the last event asked for.
class AssetMetadataBloc : public Bloc<AssetMetadataEvents, AssetMetadataStates> {
public:
    static constexpr const char* kTypeName = "AssetMetadataBloc";
    // How long a load shows at least, so that the loading indicator does not flicker.
    static constexpr std::chrono::milliseconds kMinimumLoadTime { 1000 };

    // Reads the load mode from the secure store at once; "resourceReload" true brings each stack
    // to the wanted pages by difference, false (written when absent) empties and loads it.
    AssetMetadataBloc(std::shared_ptr<AssetMetadataRepositoriesFacade> facade,
        std::shared_ptr<const IClock> clock = systemClock(),
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler(),
        PersistentStorage& storage = PersistentStorage::instance(),
        std::chrono::milliseconds minimumLoadTime = kMinimumLoadTime, QObject* parent = nullptr);

    // The load mode once read; none before.
    std::optional<bool> isReload() const { return m_isReload; }

private:
    QCoro::Task<void> onLoad(const AssetMetadataLoadEvent& event, Emit& emit);
    QCoro::Task<void> onUnload(const AssetMetadataUnLoadEvent& event, Emit& emit);

    static QCoro::Task<void> init(AssetMetadataBloc* self, std::shared_ptr<const BlocLife> life,
        PersistentStorage& storage, Completion initialised);

    // Each first waits for the operations of the other kind that came before it.
    QCoro::Task<void> runLoad(std::vector<Completion> earlierUnloads, const Preset& preset, Emit& emit);
    QCoro::Task<void> runUnload(std::optional<Completion> earlierLoad, const Preset& preset, Emit& emit);
    QCoro::Task<void> stopAllPlaybacks(const Preset& preset, Emit& emit);
    QCoro::Task<void> reloadResources(const Preset& preset, Emit& emit);
    // Empties one stack; a refusal is logged and the work goes on.
    QCoro::Task<void> unloadStack(IKesaPagesRepository& repository, const QString& kind, Emit& emit);
    template <typename Repository>
    QCoro::Task<void> loadStack(
        Repository& repository, QStringList assetIds, const QString& kind, bool reload, Emit& emit);
    // Ends the load: hands on a queued event.
    void release(const std::shared_ptr<const AssetMetadataLoadEvent>& own);

    std::shared_ptr<AssetMetadataRepositoriesFacade> m_facade;
    std::shared_ptr<const IClock> m_clock;
    ITimeoutScheduler& m_scheduler;
    std::chrono::milliseconds m_minimumLoadTime;
    std::optional<bool> m_isReload;
    Completion m_initialised;
    // The running load's event, or the newest one queued behind it; null when no load runs.
    std::shared_ptr<const AssetMetadataLoadEvent> m_loadSlot;
    // The running load and when it ends.
    std::shared_ptr<const AssetMetadataLoadEvent> m_runningLoad;
    std::optional<Completion> m_runningLoadDone;
    std::vector<Completion> m_runningUnloads;
};

} // namespace sonorell
