#pragma once

#include "common/blocs/scene/scene_state.h"
#include "common/blocs/selection_manager/selection_manager_event.h"
#include "common/blocs/selection_manager/selection_manager_state.h"
#include "features/soundboard/blocs/scene_list/scene_list_workflow.h"
#include "features/soundboard/services/scene_config_service.h"
#include "features/soundboard/view/scene_list/scene_details_view.h"
#include "utils/bloc/bloc.h"
#include "utils/bloc/bloc_base.h"
#include "utils/instance_cache/app_scope.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QLabel;
class QPainter;
class QStackedLayout;

namespace sonorell {

class AssetMetadataBloc;
class GlobalSelectionBloc;
class IGlobalAssetMetadataRepository;
class ITimeoutScheduler;
class IntensityCubit;
class LocalButtonCubit;
class MoodCubit;
class MusicSelectionCubit;
class PresetBloc;
class SceneBloc;
class SceneDetailsConfig;
class SceneListToolbar;
class SceneListView;
class SituationCubit;
class UniverseBloc;
class VolumeControlsBloc;

// The holders of the board the control panel hands to the scene list, so that the list reads
// exactly the board it sits on. All must be set.
struct SceneListEditorHolders {
    std::shared_ptr<UniverseBloc> universe;
    std::shared_ptr<PresetBloc> preset;
    std::shared_ptr<SceneBloc> scene;
    std::shared_ptr<LocalButtonCubit> localButton;
    std::shared_ptr<SituationCubit> situation;
    std::shared_ptr<MoodCubit> mood;
    std::shared_ptr<IntensityCubit> intensity;
    std::shared_ptr<AssetMetadataBloc> assetMetadata;
    std::shared_ptr<GlobalSelectionBloc> globalSelection;
    std::shared_ptr<VolumeControlsBloc> volumeControls;
    std::shared_ptr<MusicSelectionCubit> musicSelection;
    std::shared_ptr<IGlobalAssetMetadataRepository> globalAssets;
};

// The "Scenes List" dialog: the scenes of the current preset, applied with a tap, created from
// the board, renamed, overwritten, deleted and reordered. Scenes of a factory preset are only
// applied; creating one there offers a copy of the preset first.
//
// The control panel's scene button opens it with
//     SceneListEditor::open(button, panelScope, { universe, preset, scene, localButton, situation,
//         mood, intensity, assetMetadata, globalSelection, volumeControls, musicSelection, globals });
// where the scope (the application's, or any child of it) provides SceneDetailsConfig,
// SelectionManagerBloc, ILocationAssetMetadataRepository, ISituationRepository and
// IAssetFileManager.
class SceneListEditor : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Scenes List";
    static constexpr const char* kExitButtonKey = "exit_scene_button_key";
    static constexpr const char* kCreateButtonKey = "create_scene_button_key";
    static constexpr const char* kEmptyText
        = "No scenes yet. A scene keeps the board as it sounds now: tap + above to save one.";
    static constexpr const char* kNoMatchText = "No scene matches the filters.";
    static constexpr const char* kFactoryQuestion = "You cannot create/edit scenes in a factory preset.\nDo "
                                                    "you want to create a copy of the current preset ?";
    static constexpr const char* kCreatePresetTitle = "Create preset";
    // How long a factory copy may take to become the scene holder's preset, as long as a
    // selection may take.
    static constexpr std::chrono::seconds kCopyTimeout = SceneListWorkflow::kCopyTimeout;
    static constexpr const char* kCopyTimeoutMessage
        = "SceneListEditor: the copied preset was not selected in time; no scene was created.";

    // The scope holds the holders and services named above; a missing one raises SRException.
    SceneListEditor(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);
    ~SceneListEditor() override;

    // The scope the editor reads from: `appScope` with the holders provided in a child.
    static std::shared_ptr<AppScope> scopeFor(
        std::shared_ptr<const AppScope> appScope, const SceneListEditorHolders& holders);
    // Opens the editor over the window of `over`, dismissible by a tap outside, and waits until
    // it is closed.
    static QCoro::Task<void> open(
        QWidget* over, std::shared_ptr<const AppScope> appScope, const SceneListEditorHolders& holders);

    const SceneConfigService& configService() const { return *m_configService; }
    // The display name of the preset selected when the editor opened; empty when none.
    const QString& openedPresetName() const { return m_openedPresetName; }
    // The snapshot taken on opening, or the last tapped scene.
    const std::optional<SceneConfig>& currentScene() const { return m_currentScene; }

    SceneListView* listView() const { return m_list; }
    QWidget* loadingIndicator() const { return m_loading; }
    QLabel* presetLine() const { return m_presetLine; }
    SceneListToolbar* toolbar() const { return m_toolbar; }
    // The grab of the window below that the blurred background is made from.
    const QImage& backdrop() const { return m_backdrop; }
    // The list area's background as it is painted now, at the list area's size.
    QImage listBackground();

    QSize sizeHint() const override;

    // The flows the header and the rows start; each returns once its dialogs are closed and its
    // event sent.
    QCoro::Task<void> createScene();
    QCoro::Task<void> renameScene(SceneConfigRef scene);
    QCoro::Task<void> overwriteScene(SceneConfigRef scene);
    QCoro::Task<void> deleteScene(SceneConfigRef scene);
    void selectScene(const SceneConfigRef& scene);
    // A move the list reports in shown-row indexes.
    void reorder(int shownOldIndex, int shownNewIndex);

    // The scenes the filters let through, in list order.
    std::vector<SceneConfigRef> shownScenes() const;

Q_SIGNALS:
    // After each rebuild of the list.
    void rebuilt();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onSceneState(const SceneStates& state);
    void rebuild();
    void grabBackdrop();
    const SceneLoadedState* loaded() const;
    void paintListBackground(QPainter& painter);
    // Asks for a copy of the factory preset; the copy's name once one was asked for.
    QCoro::Task<std::optional<QString>> offerFactoryCopy();

    struct BlurKey {
        qint64 image = 0;
        QRect source;
        double sigma = 0;
        friend bool operator==(const BlurKey&, const BlurKey&) = default;
    };

    std::shared_ptr<AppScope> m_scope;
    std::shared_ptr<SceneBloc> m_scenes;
    std::shared_ptr<PresetBloc> m_presets;
    std::shared_ptr<UniverseBloc> m_universes;
    std::shared_ptr<SceneDetailsConfig> m_config;
    std::shared_ptr<SelectionManagerHolder> m_selectionManager;
    std::shared_ptr<ITimeoutScheduler> m_timeouts;
    std::shared_ptr<SceneListWorkflow> m_workflow;
    std::optional<SceneConfigService> m_configService;
    SceneDetailsSources m_details;
    QString m_openedPresetName;
    std::optional<SceneConfig> m_currentScene;
    std::vector<BlocBase::Subscription> m_subscriptions;

    QStackedLayout* m_body = nullptr;
    QLabel* m_presetLine = nullptr;
    SceneListView* m_list = nullptr;
    QWidget* m_listArea = nullptr;
    QWidget* m_loading = nullptr;
    SceneListToolbar* m_toolbar = nullptr;
    QImage m_backdrop;
    QImage m_blurred;
    BlurKey m_blurKey;
};

} // namespace sonorell
