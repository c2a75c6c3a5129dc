/*
 * Runs the two halves of leaving a factory preset, which share nothing but the copy's display
 * name. copyPreset puts a CopySelection listener on the preset holder and then adds the copy
 * event; the listener hands the selected copy to the selection manager. waitForUserPresetScenes
 * suspends on a Completion that the scene listener, the timer or stop() can finish.
 */
#include "features/soundboard/blocs/scene_list/scene_list_workflow.h"

#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/scene/scene_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/utils/task_utils.h"
#include "utils/bloc/completion.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/time/timeout_scheduler.h"

namespace sonorell {

namespace {

QString displayName(const Preset& preset)
{
    return preset.data().defaultDisplayName();
}

// Follows the preset holder after a copy was asked for, until the copy is selected there (or the
// holder goes); then makes it the soundboard's preset while the list is still shown.
class CopySelection : public QObject {
public:
    CopySelection(PresetBloc& presets, QString name, std::weak_ptr<SceneListWorkflow> workflow,
        std::shared_ptr<SelectionManagerHolder> selectionManager)
        : QObject(&presets)
    {
        m_subscription = presets.listen(
            [this, name = std::move(name), workflow, selectionManager](const PresetStates& state) {
                const auto* selected = std::get_if<PresetSelectedState>(&state);
                // Other selections leave the listener in place; only a preset with the awaited
                // display name ends it.
                if (!selected || displayName(selected->preset) != name) {
                    return;
                }
                const auto shown = workflow.lock();
                // The first match ends the listener even when the list is hidden or gone; only the
                // selection event is skipped then. The weak pointer keeps this object from
                // prolonging the workflow's life.
                if (shown && shown->isShown() && selectionManager) {
                    selectionManager->add(
                        SelectionManagerSelectEvent(selected->universe, selected->preset, true));
                }
                m_subscription = {};
                // This code runs inside the object's own listener, so the deletion is left to the
                // event loop.
                deleteLater();
            });
    }

private:
    BlocBase::Subscription m_subscription;
};

} // namespace

SceneListWorkflow::SceneListWorkflow(std::shared_ptr<SceneBloc> scenes, std::shared_ptr<PresetBloc> presets,
    std::shared_ptr<SelectionManagerHolder> selectionManager, std::shared_ptr<ITimeoutScheduler> timeouts)
    : Cubit(kTypeName, SceneListWorkflowState {})
    , m_scenes(std::move(scenes))
    , m_presets(std::move(presets))
    , m_selectionManager(std::move(selectionManager))
    , m_timeouts(std::move(timeouts))
{
}

std::shared_ptr<SceneListWorkflow> SceneListWorkflow::fromContext(const AppScope& scope)
{
    // A registered SelectionManagerBloc takes precedence; the holder type is looked up only when
    // there is none.
    std::shared_ptr<SelectionManagerHolder> selectionManager = scope.find<SelectionManagerBloc>();
    if (!selectionManager) {
        selectionManager = scope.get<SelectionManagerHolder>();
    }
    return std::make_shared<SceneListWorkflow>(scope.get<SceneBloc>(), scope.get<PresetBloc>(),
        std::move(selectionManager), scope.find<ITimeoutScheduler>());
}

void SceneListWorkflow::copyPreset(
    const Universe& universe, const QString& newName, const std::optional<Preset>& presetToOverwrite)
{
    // Created before the event is added, so that the copy's selection cannot be missed. The preset
    // holder is its QObject parent and deletes it if no match ever comes.
    new CopySelection(*m_presets, newName, weak_from_this(), m_selectionManager);
    if (presetToOverwrite) {
        m_presets->add(PresetOverwriteEvent(universe, newName, *presetToOverwrite));
    } else {
        m_presets->add(PresetCreatedEvent(universe, newName));
    }
}

void SceneListWorkflow::stop()
{
    // The flag stays set, so later waits fail their first check, while m_endWait wakes one already
    // suspended.
    m_stopped = true;
    if (m_endWait) {
        m_endWait();
    }
}

QCoro::Task<bool> SceneListWorkflow::waitForUserPresetScenes(QString presetName)
{
    struct Wait {
        Completion done;
        bool ready = false;
        BlocBase::Subscription subscription;
        std::shared_ptr<void> timer;
    };
    // Keeps the workflow alive across the suspension, because members are used again after the
    // await.
    const std::shared_ptr<SceneListWorkflow> self = shared_from_this();
    const auto holdsCopy = [presetName](const SceneStates& state) {
        const SceneLoadedState* loadedState = loadedStateOf(state);
        return loadedState && !loadedState->preset.isFactory()
            && displayName(loadedState->preset) == presetName;
    };
    if (m_stopped) {
        co_return false;
    }
    // A copy that is already loaded needs no wait, so the waiting state is never emitted for it.
    if (holdsCopy(m_scenes->state())) {
        co_return true;
    }
    emit({ .waitingForCopy = true });
    auto wait = std::make_shared<Wait>();
    // Wait owns the subscription and the timer, whose callbacks would form an ownership cycle if
    // they held it strongly. Through the weak pointer they do nothing once the wait is gone.
    std::weak_ptr<Wait> weak = wait;
    const auto end = [weak] {
        if (const auto waiting = weak.lock()) {
            waiting->done.finish();
        }
    };
    wait->subscription = m_scenes->listen([weak, holdsCopy](const SceneStates& state) {
        if (const auto waiting = weak.lock(); waiting && holdsCopy(state)) {
            // Set only here, so a wait ended by the timer or by stop() returns false.
            waiting->ready = true;
            waiting->done.finish();
        }
    });
    ITimeoutScheduler& scheduler = m_timeouts ? *m_timeouts : defaultTimeoutScheduler();
    wait->timer
        = scheduler.schedule(std::chrono::duration_cast<std::chrono::milliseconds>(kCopyTimeout), end);
    // Ends the wait when the list closes.
    m_endWait = end;
    co_await wait->done.wait();
    m_endWait = nullptr;
    const bool ready = wait->ready;
    wait->subscription = {};
    wait->timer.reset();
    emit({ .waitingForCopy = false });
    co_return ready;
}

} // namespace sonorell
