#pragma once

#include "common/blocs/category/category_state.h"
#include "common/blocs/preset/preset_state.h"
#include "common/blocs/selection_manager/selection_manager_event.h"
#include "common/blocs/selection_manager/selection_manager_state.h"
#include "features/drawer/blocs/presets/scene_preset_workflow.h"
#include "features/drawer/view/presets/view_model.h"
#include "utils/bloc/bloc.h"
#include "utils/instance_cache/app_scope.h"

#include <QSet>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;

namespace sonorell {

class CategoryBloc;
class ExpansionList;
class GradientElevatedButton;
class IFileRevealer;
class ITimeoutScheduler;
class IUserPresetFileManager;
class PresetBloc;
class UniverseBloc;

// The preset manager: the selected universe's presets grouped by category. A tap highlights a
// preset; "Load" puts the highlighted preset on the soundboard; rename, reveal and delete act on
// the highlighted user preset; copy and add create presets through the naming dialog. Every change
// is an event to the preset holder, every load one to the selection manager. Every way of leaving
// but Load (the close button, Escape, a tap outside, a step back) puts the universe and the
// highlight back on the loaded preset before the screen goes, so nothing after it reads a preset
// the soundboard does not play.
//
// The scope provides PresetBloc, UniverseBloc, CategoryBloc, SelectionManagerBloc and
// IUserPresetFileManager (a missing one raises AppScopeException); IFileRevealer and
// ITimeoutScheduler where they replace the system's, IUrlOpener to open the file's folder where no
// file manager answers on the bus, and what the preset import asks for.
class ScenePresetScreen : public QWidget {
    Q_OBJECT

public:
    using SelectionHolder = Bloc<SelectionManagerEvents, SelectionManagerStates>;

    static constexpr const char* kTypeName = "ScenePresetScreen";
    static constexpr const char* kTitle = "Presets";
    static constexpr const char* kCloseButtonKey = "menu_presets_close_button_key";
    static constexpr const char* kDeleteAllButtonKey = "menu_presets_delete_all_user_presets_button_key";
    static constexpr const char* kImportButtonKey = "menu_presets_import_button_key";
    static constexpr const char* kCopyButtonKey = "menu_presets_add_empty_button_key";
    static constexpr const char* kAddButtonKey = "menu_presets_add_button_key";
    static constexpr const char* kLoadButtonKey = "menu_presets_load_button_key";
    static constexpr const char* kNoUniverse = "No universe selected.";
    static constexpr const char* kLastPreset = "Could not delete last preset";
    static constexpr const char* kCopyTitle = "Create COPY";
    static constexpr const char* kEmptyTitle = "Create EMPTY Preset";
    // Followed by the preset file's path when no file manager could show it, and when one was
    // started that cannot tell whether it did.
    static constexpr const char* kNoFileManager = "Could not open a file manager. The preset file is at ";
    static constexpr const char* kFileManagerMayNotOpen = "If no file manager opens, the preset file is at ";
    // How long the close button waits for each of the universe and the preset to come back.
    static constexpr std::chrono::seconds kCloseWaitTimeout = ScenePresetWorkflow::kCloseWaitTimeout;

    ScenePresetScreen(
        std::shared_ptr<const AppScope> scope, std::function<void()> onLoaded, QWidget* parent = nullptr);
    ~ScenePresetScreen() override;

    // Opens the screen over the window of `context` as a dialog a tap outside dismisses, and waits
    // until it is closed.
    static QCoro::Task<void> open(
        QWidget* context, std::shared_ptr<const AppScope> scope, std::function<void()> onLoaded);

    // The preset on the soundboard, as the screen knows it.
    const std::optional<Preset>& loadedPreset() const { return m_workflow->state().loaded; }
    // The preset the list highlights.
    const std::optional<Preset>& selectedPreset() const { return m_selected; }
    // The highlighted preset is not the loaded one (or either is missing).
    bool selectionChanged() const;

    // The groups of the list from the current states.
    std::vector<ExpansionListItemViewModel> getPresetsAsList() const;

    ExpansionList* list() const { return m_list; }
    GradientElevatedButton* loadButton() const { return m_load; }
    QLabel* noUniverseText() const { return m_noUniverse; }
    QWidget* loadingIndicator() const { return m_loading; }
    QWidget* listArea() const;

    // The controls' work; each flow returns once its dialogs are closed and its events sent.
    void onSelect(const Preset& preset);
    void onLoadSelected();
    QCoro::Task<void> onExit();
    QCoro::Task<void> deleteWithDialog(Preset preset);
    void onDelete(const Preset& preset);
    void onRename(const Universe& universe, const Preset& preset, const QString& newName);
    QCoro::Task<void> createCopy();
    QCoro::Task<void> createEmpty();
    void onCreateCopy(const Universe& universe, const QString& newPresetName);
    void onOverwriteCopy(
        const Universe& universe, const QString& newPresetName, const Preset& presetToOverwrite);
    void onCreateEmpty(const Universe& universe, const QString& newPresetName);
    void onOverwriteEmpty(
        const Universe& universe, const QString& newPresetName, const Preset& presetToOverwrite);
    QCoro::Task<void> deleteAllWithDialog();
    void deleteAllUserPresetsDialog();
    QCoro::Task<void> revealPresetInExplorer(Preset preset);

    QSize sizeHint() const override;

Q_SIGNALS:
    // After each rebuild of the list area.
    void rebuilt();

protected:
    void paintEvent(QPaintEvent* event) override;
    // A dismissal of the screen's route (Escape, a tap outside, a step back): ignored, and the
    // close button's exit runs; the screen goes once it has put the universe and the highlight back.
    void closeEvent(QCloseEvent* event) override;

private:
    void rebuild();
    void closeScreen();
    // The selected universe, while the universe holder has one.
    std::optional<Universe> selectedUniverse() const;
    // The preset holder's list, kept to the selected universe's presets.
    PresetList universePresets(const Universe& universe) const;
    // Both holders selected: the universe for the create events.
    std::optional<Universe> universeForCreate() const;

    std::shared_ptr<const AppScope> m_scope;
    std::function<void()> m_onLoaded;
    std::shared_ptr<PresetBloc> m_presetBloc;
    std::shared_ptr<SelectionHolder> m_selectionBloc;
    std::shared_ptr<UniverseBloc> m_universeBloc;
    std::shared_ptr<CategoryBloc> m_categoryBloc;
    std::shared_ptr<IUserPresetFileManager> m_presetFiles;
    std::shared_ptr<IFileRevealer> m_revealer;
    std::shared_ptr<ITimeoutScheduler> m_timeouts;
    std::shared_ptr<ScenePresetWorkflow> m_workflow;
    std::optional<Preset> m_selected;
    std::vector<BlocBase::Subscription> m_subscriptions;

    QStackedWidget* m_area = nullptr;
    QLabel* m_noUniverse = nullptr;
    QWidget* m_loading = nullptr;
    ExpansionList* m_list = nullptr;
    GradientElevatedButton* m_load = nullptr;
};

} // namespace sonorell
