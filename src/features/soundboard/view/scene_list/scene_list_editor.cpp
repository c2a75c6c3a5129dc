/*
 * Shows the scenes of the loaded preset as a modal list and turns taps, drags and dialog answers
 * into events. State flows one way: the flows add events to the scene holder, its new state comes
 * back through the subscription, and rebuild() makes the rows anew, so no flow edits the rows
 * itself. The dialogs run as coroutines that may outlive the editor, so they hold the shared
 * holders and a guarded pointer. In a factory preset, creation first makes a copy and waits in the
 * workflow until its scenes are there. A separate path grabs the window below into an image and
 * paints it blurred behind the list.
 */
#include "features/soundboard/view/scene_list/scene_list_editor.h"

#include "common/blocs/asset_metadata/asset_metadata_bloc.h"
#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/scene/scene_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/constants/main_colors.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/exception_handling/base_exception.h"
#include "common/repositories/asset_metadata/i_global_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/i_location_asset_metadata_repository.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/utils/uuid_v1.h"
#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/indicators/scroll_shadow_indicator.h"
#include "common/widgets/modal/modal_layer.h"
#include "common/widgets/painting/blur.h"
#include "common/widgets/theme/app_theme.h"
#include "common/widgets/window_size_watch.h"
#include "features/drawer/view/create_preset/create_preset_screen.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/services/scene_details_config.h"
#include "features/soundboard/view/dialogs/scene_dialog.h"
#include "features/soundboard/view/scene_list/mood_filter_widget.h"
#include "features/soundboard/view/scene_list/scene_details_settings_dialog.h"
#include "features/soundboard/view/scene_list/scene_list_view.h"
#include "utils/bloc/completion.h"
#include "utils/logger/logger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace sonorell {

namespace {

constexpr int kDiscSize = 32;
constexpr QSize kEditorSize { 420, 640 };

QString quoted(const QString& name)
{
    return QStringLiteral("\u201C") + name + QStringLiteral("\u201D");
}

QString displayName(const Preset& preset)
{
    return preset.data().defaultDisplayName();
}

// The close icon, turned: a plus sign for "create".
class TurnedIcon : public QWidget {
public:
    // The angle is in degrees, clockwise as QPainter counts it. A cross turned by 45 becomes an
    // upright plus, so both header buttons share one image.
    TurnedIcon(QString path, double degrees, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_path(std::move(path))
        , m_degrees(degrees)
    {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The origin moves to the centre before the rotation, or the icon would swing around its
        // top left corner. The image rectangle then starts at minus half the size: -12 to 12 for
        // the 24 pixel icon.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_degrees);
        AppIcons::paintImage(
            painter, QRectF(-width() / 2.0, -height() / 2.0, width(), height()), m_path, Qt::white);
    }

private:
    QString m_path;
    double m_degrees;
};

// The header's dark ground.
class HeaderArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* /*event*/) override { QPainter(this).fillRect(rect(), MainColors::dark); }
};

// Leaves its ground to the editor, which knows the backdrop.
class ListArea : public QWidget {
public:
    // The callback runs on each paint event, so it should stay cheap; the editor keeps its blurred
    // image between calls for that reason.
    ListArea(SceneListEditor* editor, std::function<void(QPainter&)> paint)
        : QWidget(editor)
        , m_paint(std::move(paint))
    {
        setObjectName(QStringLiteral("scene_list_area"));
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        m_paint(painter);
    }

private:
    std::function<void(QPainter&)> m_paint;
};

} // namespace

SceneListEditor::SceneListEditor(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::make_shared<AppScope>(scope))
{
    setObjectName(QStringLiteral("scene_list_editor"));
    // The board below lays itself out anew for the window's new size; the list shows it blurred as
    // it is then, not as it was.
    new WindowSizeWatch(this, [this] {
        // The zero timer waits for the event loop, so the resize and the layouts it causes are
        // through before the grab. With the editor as its context, the call is dropped if the
        // editor is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) {
                grabBackdrop();
            }
        });
    });
    const AppScope& app = *scope;
    m_scenes = app.get<SceneBloc>();
    m_presets = app.get<PresetBloc>();
    m_universes = app.get<UniverseBloc>();
    m_config = app.get<SceneDetailsConfig>();
    m_selectionManager = app.find<SelectionManagerBloc>();
    // The selection holder may be registered under its concrete type or under the holder type; the
    // second lookup must succeed, as the state is read a few lines below.
    if (!m_selectionManager) {
        m_selectionManager = app.get<SelectionManagerHolder>();
    }
    m_timeouts = app.find<ITimeoutScheduler>();
    m_workflow = SceneListWorkflow::fromContext(app);
    m_configService.emplace(SceneConfigService::fromContext(app));
    // The board's holders are those of the soundboard body it was opened over. A new selection
    // (a copy made here, another preset) builds the body anew and ends them: the editor goes
    // with them, rather than read what is gone at its next "+" or overwrite.
    if (const auto boardHolder = app.find<MusicSelectionCubit>()) {
        connect(const_cast<MusicSelectionCubit*>(boardHolder.get()), &QObject::destroyed, this,
            [self = QPointer<SceneListEditor>(this)] {
                if (self) {
                    PopupDialogLayout::closeRouteOf(self);
                }
            });
    }
    // These three lookups use find(), so an entry may be null. shownScenes() tests the locations
    // before it uses them.
    m_details = { m_config, app.find<ILocationAssetMetadataRepository>(),
        app.find<IGlobalAssetMetadataRepository>(), app.find<IAssetFileManager>() };

    // Without a selected preset there is no snapshot and the opened name stays empty. The name is
    // taken once here and not followed later; offerFactoryCopy() hands it to the copy screen.
    if (const auto* selected = std::get_if<SelectionManagerSelectedState>(&m_selectionManager->state())) {
        m_currentScene = m_configService->createScene();
        m_openedPresetName = displayName(selected->preset);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new HeaderArea(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(8, 8, 8, 8);
    headerColumn->setSpacing(4);
    auto* titleRow = new QHBoxLayout();
    // The button callbacks and row actions capture this guarded pointer instead of the bare one,
    // as a click may be handled while the editor is going away.
    QPointer<SceneListEditor> self(this);
    auto* exit = new CircleButton(
        QString::fromLatin1(kExitButtonKey),
        IconView::image(QStringLiteral(":/assets/images/icon_close_24.png"), Qt::white, QSize(24, 24)),
        [self] {
            if (self) {
                PopupDialogLayout::closeRouteOf(self);
            }
        },
        kDiscSize);
    auto* title = new QLabel(QString::fromLatin1(kTitle));
    title->setObjectName(QStringLiteral("scene_list_title"));
    QFont titleFont(QString::fromLatin1(AppTheme::kFontFamily));
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(MainColors::ultraLight.name()));
    auto* create = new CircleButton(
        QString::fromLatin1(kCreateButtonKey),
        new TurnedIcon(QStringLiteral(":/assets/images/icon_close_24.png"), 45),
        [self] {
            if (self) {
                startDetached(self->createScene());
            }
        },
        kDiscSize);
    exit->setToolTip(QStringLiteral("Close"));
    create->setToolTip(QStringLiteral("Create scene"));
    titleRow->addWidget(exit);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(create);
    headerColumn->addLayout(titleRow);
    m_presetLine = new QLabel();
    m_presetLine->setObjectName(QStringLiteral("scene_list_preset_line"));
    m_presetLine->setTextFormat(Qt::RichText);
    m_presetLine->setAlignment(Qt::AlignCenter);
    QFont lineFont(QString::fromLatin1(AppTheme::kFontFamily));
    lineFont.setPixelSize(12);
    m_presetLine->setFont(lineFont);
    headerColumn->addWidget(m_presetLine);
    column->addWidget(header);

    auto* bodyHost = new QWidget(this);
    // The stack shows one page at a time, the loading indicator or the list area; rebuild() and
    // the workflow listener switch between them.
    m_body = new QStackedLayout(bodyHost);
    m_loading = new LoadingIndicator(bodyHost, Qt::transparent);
    m_loading->setObjectName(QStringLiteral("scene_list_loading"));
    m_listArea = new ListArea(this, [this](QPainter& painter) { paintListBackground(painter); });
    auto* areaLayout = new QVBoxLayout(m_listArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(AppScrollBehavior::seeThroughStyle());
    // The scroll area and its viewport must not fill themselves, or they would cover the ground
    // that the list area paints behind the rows.
    scroll->viewport()->setAutoFillBackground(false);
    m_list = new SceneListView();
    scroll->setWidget(m_list);
    areaLayout->addWidget(new ScrollShadowIndicator(scroll, m_listArea));
    m_body->addWidget(m_loading);
    m_body->addWidget(m_listArea);
    column->addWidget(bodyHost, 1);
    // The row index is looked up in a freshly filtered list, so it is checked against that list's
    // size before use.
    connect(m_list, &SceneListView::tapped, this, [this](int index) {
        const std::vector<SceneConfigRef> shown = shownScenes();
        if (index >= 0 && index < static_cast<int>(shown.size())) {
            selectScene(shown.at(static_cast<std::size_t>(index)));
        }
    });
    connect(m_list, &SceneListView::moved, this, &SceneListEditor::reorder);

    // Outside developer mode the toolbar is not built and toolbar() returns null.
    if (Util::isDeveloper()) {
        m_toolbar = new SceneListToolbar(m_config, [self] {
            if (self) {
                auto* dialog = new SceneDetailsSettingsDialog(self->m_config);
                // The lambda captures nothing and takes both widgets as parameters. Parameters are
                // copied into the coroutine frame, while captures would live in the temporary
                // lambda, which is gone by the time the dialog closes.
                startDetached([](QWidget* over, QWidget* shown) -> QCoro::Task<void> {
                    auto closed = PopupDialogLayout::open(over, shown);
                    co_await std::move(closed);
                }(self, dialog));
            }
        });
        column->addWidget(m_toolbar);
    }

    // The backdrop is grabbed again with each scene state, because applying a scene can change the
    // board that shows through the list.
    m_subscriptions.push_back(m_scenes->listen([this](const SceneStates& /*state*/) {
        rebuild();
        grabBackdrop();
    }));
    // The loading indicator stands in while a copy is on its way.
    m_subscriptions.push_back(m_workflow->listen([this](const SceneListWorkflowState& state) {
        if (state.waitingForCopy) {
            m_body->setCurrentWidget(m_loading);
        } else {
            rebuild();
        }
    }));
    // The settings decide the filters and the details of the rows as well as the transparency and
    // blur of the ground, so both rows and backdrop are renewed.
    connect(m_config.get(), &SceneDetailsConfig::changed, this, [this] {
        rebuild();
        grabBackdrop();
    });
    // The first build uses the state the holder already has, without waiting for an event. The
    // first backdrop follows in showEvent(), once the editor sits in its window.
    rebuild();
}

SceneListEditor::~SceneListEditor()
{
    // The subscriptions go first, so that a state published by the two workflow calls below cannot
    // reach rebuild() on a half destroyed editor.
    m_subscriptions.clear();
    m_workflow->setShown(false);
    m_workflow->stop();
}

std::shared_ptr<AppScope> SceneListEditor::scopeFor(
    std::shared_ptr<const AppScope> appScope, const SceneListEditorHolders& holders)
{
    // Whatever is not provided below, such as SceneDetailsConfig or the selection holder, has to
    // come from the scope passed in.
    auto scope = std::make_shared<AppScope>(std::move(appScope));
    scope->provide<UniverseBloc>(holders.universe);
    scope->provide<PresetBloc>(holders.preset);
    scope->provide<SceneBloc>(holders.scene);
    scope->provide<LocalButtonCubit>(holders.localButton);
    scope->provide<SituationCubit>(holders.situation);
    scope->provide<MoodCubit>(holders.mood);
    scope->provide<IntensityCubit>(holders.intensity);
    scope->provide<AssetMetadataBloc>(holders.assetMetadata);
    scope->provide<GlobalSelectionBloc>(holders.globalSelection);
    scope->provide<VolumeControlsBloc>(holders.volumeControls);
    scope->provide<MusicSelectionCubit>(holders.musicSelection);
    scope->provide<IGlobalAssetMetadataRepository>(holders.globalAssets);
    return scope;
}

QCoro::Task<void> SceneListEditor::open(
    QWidget* over, std::shared_ptr<const AppScope> appScope, const SceneListEditorHolders& holders)
{
    // The holders come in by reference and are copied into the scope before the first suspension.
    // A caller may therefore pass a temporary; reading them after the co_await would not be
    // allowed.
    std::shared_ptr<AppScope> scope = scopeFor(std::move(appScope), holders);
    auto* editor = new SceneListEditor(scope);
    auto closed = PopupDialogLayout::open(over, editor, true, scope);
    co_await std::move(closed);
}

QSize SceneListEditor::sizeHint() const
{
    return kEditorSize;
}

const SceneLoadedState* SceneListEditor::loaded() const
{
    // The pointer leads into the holder's current state. It must not be kept across a co_await or
    // an added event; createScene() fetches it anew after its wait.
    return loadedStateOf(m_scenes->state());
}

std::vector<SceneConfigRef> SceneListEditor::shownScenes() const
{
    const SceneLoadedState* state = loaded();
    if (!state) {
        return {};
    }
    const SceneDetailsConfig& config = *m_config;
    std::vector<SceneConfigRef> shown;
    for (const SceneConfigRef& scene : state->scenes) {
        if (config.filterBroken() && m_details.locations
            && m_details.locations->localAtButtonLocation(scene->parameters().buttonIndex())) {
            continue;
        }
        // With no mood switched on, each scene passes this step, whatever its mood. With at least
        // one on, only the moods switched on pass: with dark alone, a "bright" scene is dropped,
        // and so is one whose mood is none of the three.
        if (config.anyMoodFilter()) {
            const QString& mood = scene->parameters().mood();
            const bool kept = (mood == QStringLiteral("dark") && config.moodDark())
                || (mood == QStringLiteral("neutral") && config.moodNeutral())
                || (mood == QStringLiteral("bright") && config.moodBright());
            if (!kept) {
                continue;
            }
        }
        shown.push_back(scene);
    }
    return shown;
}

void SceneListEditor::rebuild()
{
    const SceneLoadedState* state = loaded();
    // Without a loaded state the old rows are removed too, so that no action can start from a
    // scene of the former preset. The signal is still sent, so listeners hear of this case as
    // well.
    if (!state) {
        m_presetLine->clear();
        m_body->setCurrentWidget(m_loading);
        m_list->setRows({});
        Q_EMIT rebuilt();
        return;
    }
    const bool factory = state->preset.isFactory();
    // The label is rich text, so the preset name is escaped: a name like "<b>" shows as typed. All
    // four values go into one arg() call, which replaces them in a single pass; a "%3" inside a
    // name is then left alone, where chained calls would fill it.
    m_presetLine->setText(
        QStringLiteral("<span style=\"color:%1\">%2</span> <span style=\"color:%3\">%4</span>")
            .arg(MainColors::ultraLight.name(), displayName(state->preset).toHtmlEscaped(),
                (factory ? MainColors::ultraLight : MainColors::light2).name(),
                factory ? QStringLiteral("(Factory Preset)") : QStringLiteral("(User Preset)")));
    const auto* selected = std::get_if<SceneSelectedState>(&m_scenes->state());
    std::vector<SceneRow*> rows;
    QPointer<SceneListEditor> self(this);
    for (const SceneConfigRef& scene : shownScenes()) {
        // Scenes are compared by id and not by pointer, since an edit puts a new object with the
        // changed values in the holder.
        const bool isSelected = selected && selected->scene && selected->scene->id() == scene->id();
        // Each action keeps its own reference to the scene, so it acts on the scene the row was
        // built for even if the list has changed since.
        const SceneRow::Actions actions {
            [self, scene] {
                if (self) {
                    startDetached(self->renameScene(scene));
                }
            },
            [self, scene] {
                if (self) {
                    startDetached(self->overwriteScene(scene));
                }
            },
            [self, scene] {
                if (self) {
                    startDetached(self->deleteScene(scene));
                }
            },
        };
        // A null details pointer stands for details switched off, and the third argument is false
        // for a factory preset, whose scenes can only be applied.
        rows.push_back(new SceneRow(
            scene, isSelected, !factory, m_config->showDetails() ? &m_details : nullptr, actions, m_list));
    }
    m_list->setRows(rows);
    // An empty list says what belongs in it and how a scene gets there.
    if (!rows.empty()) {
        m_list->setEmptyText(QString());
    } else if (state->scenes.empty()) {
        m_list->setEmptyText(QString::fromLatin1(kEmptyText));
    } else {
        m_list->setEmptyText(QString::fromLatin1(kNoMatchText));
    }
    m_body->setCurrentWidget(m_listArea);
    update();
    m_listArea->update();
    Q_EMIT rebuilt();
}

void SceneListEditor::selectScene(const SceneConfigRef& scene)
{
    if (!scene || !loaded()) {
        return;
    }
    // The editor keeps its own copy of the scene, so currentScene() stays as tapped when the
    // holder later replaces or deletes that scene.
    m_currentScene = *scene;
    m_scenes->add(SceneSelected(scene));
}

void SceneListEditor::reorder(int shownOldIndex, int shownNewIndex)
{
    const SceneLoadedState* state = loaded();
    if (!state) {
        return;
    }
    // The list counts only the rows it shows; the holder counts the whole list.
    const std::vector<SceneConfigRef> shown = shownScenes();
    // Finds a scene's place in the unfiltered list by id, or -1 when it is not there.
    const auto fullIndexOf = [state](const SceneConfigRef& scene) {
        for (std::size_t i = 0; i < state->scenes.size(); ++i) {
            if (state->scenes.at(i)->id() == scene->id()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    if (shownOldIndex < 0 || shownOldIndex >= static_cast<int>(shown.size())) {
        return;
    }
    const int oldIndex = fullIndexOf(shown.at(static_cast<std::size_t>(shownOldIndex)));
    int newIndex = 0;
    // A drop behind the last shown row goes right after that row's scene, not to the end of the
    // full list. With A B C D E of which B and D are shown, moving B to shown index 2 gives old
    // index 1 and new index 3 + 1 = 4. Moving D to shown index 0 gives old index 3 and new index
    // 1. The new index is thus a gap in the list as it stands before the move.
    if (shownNewIndex >= static_cast<int>(shown.size())) {
        newIndex = shown.empty() ? 0 : fullIndexOf(shown.back()) + 1;
    } else {
        newIndex = fullIndexOf(shown.at(static_cast<std::size_t>(std::max(shownNewIndex, 0))));
    }
    if (oldIndex < 0 || oldIndex >= static_cast<int>(state->scenes.size())) {
        return;
    }
    m_scenes->add(SceneReordered(state->scenes.at(static_cast<std::size_t>(oldIndex)), oldIndex, newIndex));
}

QCoro::Task<void> SceneListEditor::createScene()
{
    QPointer<SceneListEditor> self(this);
    // The scene keeps the board of the press, whatever happens while the dialogs are open.
    const Parameters parameters = m_configService->createScene().parameters();
    const SceneLoadedState* state = loaded();
    if (!state) {
        co_return;
    }
    // A factory preset cannot take scenes, so a copy is named and requested first. Without a name,
    // because the question or the copy screen was left, nothing is created.
    if (state->preset.isFactory()) {
        const std::optional<QString> copyName = co_await offerFactoryCopy();
        if (!copyName || !self) {
            co_return;
        }
        // The local reference keeps the workflow alive through the wait, when the editor and its
        // member may already be gone.
        const std::shared_ptr<SceneListWorkflow> workflow = m_workflow;
        // The wait ends when the editor closes.
        if (ModalRoute* route = ModalRoute::of(this)) {
            // A route that is already closed would not be caught by the connection below, so the
            // workflow is stopped directly.
            if (route->isClosed()) {
                workflow->stop();
            } else {
                // The unique connection keeps a second press in the same editor from connecting
                // stop() twice.
                connect(route, &ModalRoute::routeClosed, workflow.get(), &SceneListWorkflow::stop,
                    Qt::UniqueConnection);
            }
        }
        const bool ready = co_await workflow->waitForUserPresetScenes(*copyName);
        if (self) {
            // The loading indicator stood in during the wait.
            rebuild();
        }
        // A closed editor is hidden before it goes.
        if (!self || !self->isVisible()) {
            Logger().warning(LogModule::scene,
                QStringLiteral("SceneListEditor: the editor closed before the copied "
                               "preset was selected; no scene was created."));
            co_return;
        }
        if (!ready) {
            Logger().warning(LogModule::scene, QString::fromLatin1(kCopyTimeoutMessage));
            co_return;
        }
        // The earlier pointer belongs to the factory preset's state, which the copy has replaced.
        // The dialog needs the scene list of the copy.
        state = loaded();
        if (!state) {
            co_return;
        }
    }
    // The dialog callback holds the scene holder itself and the parameters by value, so it does
    // not depend on the editor. The id and the time stamp are made at confirmation, while the
    // parameters are those of the press.
    const std::shared_ptr<SceneBloc> scenes = m_scenes;
    auto* dialog = new CreateSceneDialog(QStringLiteral("CREATE SCENE"),
        QStringLiteral("Name of the new scene"), state->scenes, [scenes, parameters](const QString& name) {
            scenes->add(SceneCreated(std::make_shared<const SceneConfig>(
                UuidValue(createUuidV1Text()), name, 0, parameters, MicroDateTime::now())));
        });
    auto closed = SceneDialog::open(this, dialog);
    co_await std::move(closed);
}

QCoro::Task<std::optional<QString>> SceneListEditor::offerFactoryCopy()
{
    QPointer<SceneListEditor> self(this);
    // The buttons must close the route of a dialog that does not exist yet when their callbacks
    // are made. They share this handle, which is filled right after the dialog is built and before
    // it opens.
    auto handle = std::make_shared<QPointer<QWidget>>();
    auto* question = AttentionDialog::interrogative(
        QString::fromLatin1(kFactoryQuestion), [handle] { PopupDialogLayout::closeRouteOf(*handle, false); },
        [handle] { PopupDialogLayout::closeRouteOf(*handle, true); });
    *handle = question;
    auto asked = PopupDialogLayout::open(this, question);
    const std::optional<QVariant> answer = co_await std::move(asked);
    // Closing the question without pressing a button gives no answer at all, which counts as a no.
    if (!self || !answer || !answer->toBool()) {
        co_return std::nullopt;
    }
    // Both callbacks write the chosen name here, since the screen itself only reports whether
    // something was created. The shared pointer lets them write safely whichever of coroutine and
    // screen ends first.
    auto copyName = std::make_shared<std::optional<QString>>();
    const std::shared_ptr<SceneListWorkflow> workflow = m_workflow;
    auto* copy = new CreatePresetScreenV2(
        QString::fromLatin1(kCreatePresetTitle), m_openedPresetName, *m_presets, *m_universes,
        [workflow, copyName](const Universe& universe, const QString& newName) {
            *copyName = newName;
            workflow->copyPreset(universe, newName);
        },
        [workflow, copyName](
            const Universe& universe, const QString& newName, const Preset& presetToOverwrite) {
            *copyName = newName;
            workflow->copyPreset(universe, newName, presetToOverwrite);
        });
    auto named = CreatePresetScreenV2::open(this, copy);
    const bool created = co_await std::move(named);
    if (!created || !self) {
        co_return std::nullopt;
    }
    std::optional<QString> name = *copyName;
    co_return name;
}

QCoro::Task<void> SceneListEditor::renameScene(SceneConfigRef scene)
{
    const SceneLoadedState* state = loaded();
    if (!state || !scene) {
        co_return;
    }
    // The callback edits a copy of the scene as it was when the dialog opened, with only the name
    // replaced.
    const std::shared_ptr<SceneBloc> scenes = m_scenes;
    auto* dialog = new SceneRenameDialog(QStringLiteral("RENAME SCENE"),
        QStringLiteral("Rename ") + quoted(scene->name()), state->scenes, scene,
        [scenes, scene](const QString& name) {
            scenes->add(
                SceneEdited(std::make_shared<const SceneConfig>(scene->copyWith(std::nullopt, name))));
        });
    auto closed = SceneDialog::open(this, dialog);
    co_await std::move(closed);
}

QCoro::Task<void> SceneListEditor::overwriteScene(SceneConfigRef scene)
{
    const SceneLoadedState* state = loaded();
    if (!state || !scene) {
        co_return;
    }
    const std::shared_ptr<SceneBloc> scenes = m_scenes;
    QPointer<SceneListEditor> self(this);
    auto* dialog = new EditOverrideDialog(QStringLiteral("OVERWRITE SCENE"),
        QStringLiteral("Do you want to overwrite the scene\n") + quoted(scene->name())
            + QStringLiteral(" with the current settings?"),
        state->scenes, scene, [scenes, scene, self](const QString& name) {
            // The board can only be read through the editor's service, so without the editor the
            // confirmation has no effect. A rename needs no such test, as it uses nothing of the
            // editor.
            if (!self) {
                return;
            }
            // The board of the confirmation.
            const Parameters parameters = self->m_configService->createScene().parameters();
            scenes->add(SceneEdited(
                std::make_shared<const SceneConfig>(scene->copyWith(std::nullopt, name, parameters))));
        });
    auto closed = SceneDialog::open(this, dialog);
    co_await std::move(closed);
}

QCoro::Task<void> SceneListEditor::deleteScene(SceneConfigRef scene)
{
    if (!scene) {
        co_return;
    }
    // Neither the factory test nor the loaded state is checked here; the row's editable flag, set
    // in rebuild(), keeps factory scenes from being edited.
    const std::shared_ptr<SceneBloc> scenes = m_scenes;
    auto* dialog = new SceneDeleteDialog(QStringLiteral("DELETE SCENE"),
        QStringLiteral("Do you want to delete the scene ") + quoted(scene->name()) + QLatin1Char('?'),
        [scenes, scene] { scenes->add(SceneDeleted(scene)); });
    auto closed = PopupDialogLayout::open(this, dialog);
    co_await std::move(closed);
}

void SceneListEditor::grabBackdrop()
{
    QWidget* host = window();
    // An editor that is its own window has nothing beneath it to show, so the backdrop is left
    // null and paintListBackground() paints no blur.
    if (!host || host == this) {
        m_backdrop = QImage();
        return;
    }
    const qreal ratio = host->devicePixelRatioF();
    // The image is sized in device pixels and then given the ratio, so the painter goes on in
    // logical coordinates. An 800 by 600 window at ratio 2 gives 1600 by 1200 pixels.
    QImage image(host->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(host->palette().window().color());
    QPainter painter(&image);
    // Everything of the window except the dialogs over it.
    for (QObject* child : host->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Ancestors of the editor are left out along with the dialogs; rendering one would draw
        // the editor into its own backdrop.
        if (!widget || !widget->isVisible() || qobject_cast<ModalLayer*>(widget)
            || widget->isAncestorOf(this)) {
            continue;
        }
        widget->render(
            &painter, widget->pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    // Then what the routes lay over it up to this editor's own: the list sees through to the
    // board as the dialog's barrier shows it, dimmed and blurred, not to the bare window.
    if (ModalRoute* own = ModalRoute::of(this); own && own->parentWidget()) {
        for (QObject* child : own->parentWidget()->children()) {
            auto* route = qobject_cast<ModalRoute*>(child);
            if (!route || !route->isVisible()) {
                continue;
            }
            const QPoint at = route->mapTo(host, QPoint(0, 0));
            // The editor's own route gives only its background, the barrier, without its children,
            // or the list would appear behind itself. The loop ends here because later siblings
            // lie above the editor.
            if (route == own) {
                route->render(&painter, at, QRegion(), QWidget::DrawWindowBackground);
                break;
            }
            route->render(&painter, at, QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
    // The painter has to end before the image is assigned, as QImage makes a deep copy while a
    // painter is active on it.
    painter.end();
    m_backdrop = image;
    m_blurred = QImage();
    m_listArea->update();
}

void SceneListEditor::paintListBackground(QPainter& painter)
{
    const SceneDetailsConfig& config = *m_config;
    const QRect area = m_listArea->rect();
    if (!config.seesThrough()) {
        painter.fillRect(area, MainColors::dark);
        return;
    }
    // Nothing is painted here, so the area stays transparent and what lies behind shows through
    // unblurred.
    if (!config.blurEnabled() || config.blurSigma() <= 0 || m_backdrop.isNull()) {
        return;
    }
    const QPoint origin = m_listArea->mapTo(window(), QPoint(0, 0));
    const qreal ratio = m_backdrop.devicePixelRatio();
    // The area is converted from logical to device pixels: at ratio 2, an origin of (10, 20) and a
    // size of 400 by 500 become (20, 40) and 800 by 1000.
    const QRect source(QPointF(origin * ratio).toPoint(), QSizeF(area.size() * ratio).toSize());
    const BlurKey key { m_backdrop.cacheKey(), source, config.blurSigma() };
    // The blur is costly, so its result is kept until the grab, the position or size of the area,
    // or the strength changes. Repaints caused by scrolling or hovering reuse it.
    if (m_blurred.isNull() || !(key == m_blurKey)) {
        // Blurred with the board around the area, so its edges do not fade into nothing.
        const double sigma = config.blurSigma() * ratio;
        // A Gaussian has almost no weight beyond three sigma. A strength of 5 at ratio 2 gives a
        // sigma of 10 and a margin of 30 pixels.
        const int margin = static_cast<int>(std::ceil(3 * sigma));
        const QRect around = source.adjusted(-margin, -margin, margin, margin).intersected(m_backdrop.rect());
        QImage blurred = m_backdrop.copy(around);
        blurImage(blurred, sigma);
        // The margin is cut off again. Clipping at the window's edge can make it smaller on one
        // side, so the offset comes from the real corner: with the source at x = 20 and a margin
        // of 30, the copy starts at 0 and the cut at 20.
        m_blurred = blurred.copy(source.translated(-around.topLeft()));
        m_blurred.setDevicePixelRatio(ratio);
        m_blurKey = key;
    }
    painter.drawImage(area.topLeft(), m_blurred);
}

QImage SceneListEditor::listBackground()
{
    QImage image(m_listArea->size(), QImage::Format_ARGB32_Premultiplied);
    // The transparent fill lets a caller tell the case where nothing is painted from a dark
    // ground.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintListBackground(painter);
    return image;
}

void SceneListEditor::paintEvent(QPaintEvent* /*event*/)
{
    // When the list is see-through the editor paints no ground at all, because a fill here would
    // lie under the list area and hide what is behind.
    if (!m_config->seesThrough()) {
        QPainter(this).fillRect(rect(), MainColors::dark);
    }
}

void SceneListEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The visibility is asked for rather than assumed. Qt also sends show and hide events when the
    // window is restored or minimized, and isVisible() stays true for a minimized window, so a
    // wait for a copy is not taken as abandoned then.
    m_workflow->setShown(isVisible());
    grabBackdrop();
}

void SceneListEditor::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_workflow->setShown(isVisible());
}

} // namespace sonorell
