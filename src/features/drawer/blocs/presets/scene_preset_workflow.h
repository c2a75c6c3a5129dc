#pragma once

#include "common/blocs/preset/preset_state.h"
#include "common/blocs/selection_manager/selection_manager_event.h"
#include "common/blocs/selection_manager/selection_manager_state.h"
#include "utils/bloc/bloc.h"
#include "utils/bloc/cubit.h"

#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AppScope;
class ITimeoutScheduler;
class PresetBloc;
class UniverseBloc;

struct ScenePresetWorkflowState {
    static constexpr const char* kTypeName = "ScenePresetWorkflowState";

    // The preset on the soundboard, as the preset manager knows it.
    std::optional<Preset> loaded;
    // The close button's restoration has ended: the preset manager goes.
    bool exited = false;

    friend bool operator==(const ScenePresetWorkflowState&, const ScenePresetWorkflowState&) = default;
};

// What the preset manager does across the universe, preset and selection holders: on close it
// puts the universe and the highlight back on the loaded preset, each wait at most
// kCloseWaitTimeout; after the loaded preset was deleted it loads the one highlighted next; after
// it was renamed it reloads it under the new name. The screen binds to the state.
//
// Hold it in a shared_ptr: the close stops when its last holder lets it go, while a reload after
// a delete or rename keeps it until it is done.
class ScenePresetWorkflow : public Cubit<ScenePresetWorkflowState>,
                            public std::enable_shared_from_this<ScenePresetWorkflow> {
    Q_OBJECT

public:
    using SelectionHolder = Bloc<SelectionManagerEvents, SelectionManagerStates>;

    static constexpr const char* kTypeName = "ScenePresetWorkflow";
    // How the close's warnings are headed in the log.
    static constexpr const char* kLogName = "ScenePresetScreen";
    // How long the close waits for each of the universe and the preset to come back.
    static constexpr std::chrono::seconds kCloseWaitTimeout { 5 };

    ScenePresetWorkflow(std::shared_ptr<PresetBloc> presets, std::shared_ptr<UniverseBloc> universes,
        std::shared_ptr<SelectionHolder> selection, std::shared_ptr<ITimeoutScheduler> timeouts);

    // From the scope: PresetBloc, UniverseBloc and SelectionManagerBloc (or its holder) are
    // required, ITimeoutScheduler where it replaces the system's.
    static std::shared_ptr<ScenePresetWorkflow> fromContext(const AppScope& scope);

    // Puts the universe and the highlight back on the loaded preset, then publishes `exited`. A
    // second call while one runs leaves it to the first.
    QCoro::Task<void> exit();
    // The presets of these ids were deleted; the loaded one among them is followed by the next
    // highlight.
    void followDeleted(const QSet<QString>& presetIds);
    // The preset was renamed; the loaded one is reloaded under its new name.
    void followRenamed(const QString& presetId, const QString& newName);

private:
    // Waits for the preset holder to highlight a preset whose id is not among `excluded` (the
    // current highlight counts), then loads it.
    QCoro::Task<void> waitForOtherPresetSelected(QSet<QString> excluded);
    // Waits for the highlight to bear the new name (the current state counts), then reloads it
    // keeping the play state.
    QCoro::Task<void> waitForRenamed(QString presetId, QString newName);
    void setLoaded(const Preset& preset);
    void finishExit();

    std::shared_ptr<PresetBloc> m_presets;
    std::shared_ptr<UniverseBloc> m_universes;
    std::shared_ptr<SelectionHolder> m_selection;
    std::shared_ptr<ITimeoutScheduler> m_timeouts;
    bool m_exiting = false;
};

} // namespace sonorell
