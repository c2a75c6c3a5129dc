#pragma once

#include "common/blocs/scene/scene_event.h"
#include "common/blocs/scene/scene_state.h"
#include "utils/bloc/bloc.h"

#include <memory>
#include <optional>

namespace sonorell {

class ISceneRepository;
class PresetBloc;

// The scenes of the selected preset and the scene the user picked. Follows the
// preset holder, loading the scenes of each preset it selects, and hands every
// changed list back to it so that the preset's user file is rewritten.
class SceneBloc : public Bloc<SceneEvents, SceneStates> {
public:
    static constexpr const char* kTypeName = "SceneBloc";

    // Subscribes at once; a preset already selected is loaded. The preset holder
    // must outlive this holder.
    SceneBloc(
        PresetBloc& presetBloc, std::shared_ptr<ISceneRepository> sceneRepository, QObject* parent = nullptr);

    // True while a create, delete, edit or reorder runs.
    bool isBusy() const { return m_busy; }

private:
    QCoro::Task<void> onPresetSelected(const ScenePresetSelected& event, Emit& emit);
    QCoro::Task<void> onLoaded(const ScenesLoaded& event, Emit& emit);
    QCoro::Task<void> onSelected(const SceneSelected& event, Emit& emit);
    QCoro::Task<void> onCreated(const SceneCreated& event, Emit& emit);
    QCoro::Task<void> onDeleted(const SceneDeleted& event, Emit& emit);
    QCoro::Task<void> onEdited(const SceneEdited& event, Emit& emit);
    QCoro::Task<void> onReordered(const SceneReordered& event, Emit& emit);

    // The list as it stands after a change of the handler.
    QCoro::Task<SceneList> currentScenes(const Emit& emit);
    // The preset of the loaded state a change starts in; none, with the warning, in any other
    // state.
    std::optional<Preset> presetForChange(const QString& invalidStateWarning) const;
    // Gives the preset holder the changed list, after the state for it was
    // emitted.
    void handOn(const SceneList& scenes);

    class BusyScope;

    PresetBloc& m_presetBloc;
    std::shared_ptr<ISceneRepository> m_sceneRepository;
    bool m_busy = false;
    Subscription m_presetSubscription;
    Subscription m_sceneSubscription;
};

} // namespace sonorell
