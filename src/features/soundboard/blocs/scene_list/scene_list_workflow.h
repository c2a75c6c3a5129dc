#pragma once

#include "common/blocs/selection_manager/selection_manager_event.h"
#include "common/entities/preset.h"
#include "common/blocs/selection_manager/selection_manager_state.h"
#include "utils/bloc/bloc.h"
#include "utils/bloc/cubit.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AppScope;
class ITimeoutScheduler;
class PresetBloc;
class SceneBloc;
class Universe;

using SelectionManagerHolder = Bloc<SelectionManagerEvents, SelectionManagerStates>;

struct SceneListWorkflowState {
    static constexpr const char* kTypeName = "SceneListWorkflowState";

    // A copy of the factory preset is on its way to the scene holder.
    bool waitingForCopy = false;

    friend bool operator==(const SceneListWorkflowState&, const SceneListWorkflowState&) = default;
};

// The scene list's way out of a factory preset, whose scenes cannot be edited: a user copy of the
// preset is made, becomes the soundboard's preset while the list is shown, and the list waits at
// most kCopyTimeout, and while it is open, for the scene holder to hold the copy's scenes.
class SceneListWorkflow : public Cubit<SceneListWorkflowState>,
                          public std::enable_shared_from_this<SceneListWorkflow> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SceneListWorkflow";
    // How long a factory copy may take to become the scene holder's preset, as long as a
    // selection may take.
    static constexpr std::chrono::seconds kCopyTimeout { 10 };

    SceneListWorkflow(std::shared_ptr<SceneBloc> scenes, std::shared_ptr<PresetBloc> presets,
        std::shared_ptr<SelectionManagerHolder> selectionManager,
        std::shared_ptr<ITimeoutScheduler> timeouts);

    // From the scope: SceneBloc, PresetBloc and SelectionManagerBloc (or its holder) are required,
    // ITimeoutScheduler where it replaces the system's.
    static std::shared_ptr<SceneListWorkflow> fromContext(const AppScope& scope);

    // Asks the preset holder for a copy named `newName` (over `presetToOverwrite` when given);
    // once the holder highlights it, it becomes the soundboard's preset, keeping the play state,
    // if the list is still shown then.
    void copyPreset(const Universe& universe, const QString& newName,
        const std::optional<Preset>& presetToOverwrite = std::nullopt);
    // Waits, at most kCopyTimeout and until stop(), for the scene holder to hold the scenes of the
    // user preset of that name; whether it does.
    QCoro::Task<bool> waitForUserPresetScenes(QString presetName);

    // Whether the list is on screen.
    void setShown(bool shown) { m_shown = shown; }
    bool isShown() const { return m_shown; }
    // The list closed: a wait ends now, and a later one at once.
    void stop();

private:
    std::shared_ptr<SceneBloc> m_scenes;
    std::shared_ptr<PresetBloc> m_presets;
    std::shared_ptr<SelectionManagerHolder> m_selectionManager;
    std::shared_ptr<ITimeoutScheduler> m_timeouts;
    bool m_shown = false;
    bool m_stopped = false;
    std::function<void()> m_endWait;
};

} // namespace sonorell
