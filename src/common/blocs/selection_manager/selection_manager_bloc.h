#pragma once

#include "common/blocs/selection_manager/selection_manager_event.h"
#include "common/blocs/selection_manager/selection_manager_state.h"
#include "utils/bloc/bloc.h"
#include "utils/time/timeout_scheduler.h"

#include <memory>
#include <optional>

namespace sonorell {

class AssetMetadataBloc;
class AsyncMutex;
class DemoModeBloc;
class ISituationRepository;
class PresetBloc;
class RecoverService;
class SceneBloc;
class SceneConfig;
class SkinBloc;
class UniverseBloc;

// Chooses the soundboard's content: drives the universe, preset and scene holders in order, loads
// the preset into the engine and publishes the selection with the play state to start from.
class SelectionManagerBloc : public Bloc<SelectionManagerEvents, SelectionManagerStates> {
public:
    static constexpr const char* kTypeName = "SelectionManagerBloc";

    // The holders, service and repository must outlive this holder.
    SelectionManagerBloc(AssetMetadataBloc& assetMetadataBloc, DemoModeBloc& demoModeBloc,
        PresetBloc& presetBloc, RecoverService& recoverService, SceneBloc& sceneBloc,
        ISituationRepository& situationRepository, SkinBloc& skinBloc, UniverseBloc& universeBloc,
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler(), QObject* parent = nullptr);
    ~SelectionManagerBloc() override;

    static int moodFromText(const QString& text);
    static void applyScene(RecoverSnapshot& snapshot, const SceneConfig& scene);
    // Whether the two presets put the same content into the engine and show it under the same
    // situation names: a copy or a renamed preset does, whatever its id, name, scenes and the
    // global ambiences it names.
    static bool loadsTheSame(const Preset& a, const Preset& b);

private:
    QCoro::Task<void> init();
    QCoro::Task<void> onSelect(const SelectionManagerSelectEvent& event, Emit& emit);
    QCoro::Task<void> onRecover(const SelectionManagerRecoverEvent& event, Emit& emit);
    QCoro::Task<void> onSuspend(const SelectionManagerSuspendEvent& event, Emit& emit);

    QCoro::Task<std::optional<Preset>> timedSelection(Preset preset, Universe universe, Emit& emit);
    QCoro::Task<std::optional<Preset>> untimedSelection(QString presetId, QString universeId, Emit& emit);
    // False when the load failed.
    QCoro::Task<bool> loadResources(Preset preset, Emit& emit);
    QCoro::Task<void> unloadResources(Preset preset, Emit& emit);

    AssetMetadataBloc& m_assetMetadataBloc;
    DemoModeBloc& m_demoModeBloc;
    PresetBloc& m_presetBloc;
    RecoverService& m_recoverService;
    SceneBloc& m_sceneBloc;
    ISituationRepository& m_situationRepository;
    SkinBloc& m_skinBloc;
    UniverseBloc& m_universeBloc;
    ITimeoutScheduler& m_scheduler;
    // Selects run one at a time; shared so that a running handler keeps it after the holder went.
    std::shared_ptr<AsyncMutex> m_selectLock;
};

} // namespace sonorell
