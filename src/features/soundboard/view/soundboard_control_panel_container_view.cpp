/*
 * Assembles the control panel: a tab strip, two wheel pages and a bottom sheet, stacked in one
 * column and fed from one scope. The container makes the intensity, mood and combat switch
 * holders, adds them and a few fallbacks to a child scope, fills in the shared slider views, and
 * then builds the three parts, which look up what they need while being constructed. Tab strip and
 * page view meet in the shared PageViewCubit: a page turn goes to it and comes back to the strip
 * as a new state. Edit mode runs through the whole panel, locking the playing controls and opening
 * the sounds title to renaming.
 */
#include "features/soundboard/view/soundboard_control_panel_container_view.h"

#include "common/blocs/page_view/page_view_cubit.h"
#include "common/blocs/preset/preset_state.h"
#include "common/blocs/skin/skin_bloc.h"
#include "common/blocs/switch_cubit.h"
#include "common/constants/main_colors.h"
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "common/repositories/asset_metadata/i_global_asset_metadata_repository.h"
#include "common/services/recover/recover_service.h"
#include "common/utils/task_utils.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/indicators/custom_bottom_sheet.h"
#include "common/widgets/indicators/editable_extended_text.h"
#include "common/widgets/indicators/ignore_mock.h"
#include "common/widgets/modal/modal_route.h"
#include "common/widgets/tabs/my_tab_bar.h"
#include "common/widgets/tabs/page_view.h"
#include "common/widgets/window_size_watch.h"
#include "features/soundboard/blocs/combat/combat_bloc.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/soundboard_body_holders.h"
#include "features/soundboard/utils/slider_value_forwarder.h"
#include "features/soundboard/view/control_panel_scope.h"
#include "features/soundboard/view/global_ambience_icons_view.h"
#include "features/soundboard/view/global_ambience_slider_view.h"
#include "features/soundboard/view/intensity_controls_view.h"
#include "utils/instance_cache/app_scope.h"
#include "features/soundboard/view/moods_controls_view.h"
#include "features/soundboard/view/sector_button_context.h"
#include "features/soundboard/view/sector_button_factories.h"
#include "features/soundboard/view/soundboard_local_button.h"
#include "features/soundboard/view/soundboard_situation_button.h"
#include "features/soundboard/view/soundboard_sound_button.h"
#include "features/soundboard/view/slider_style.h"
#include "features/soundboard/view/soundboard_components.h"
#include "features/soundboard/view/soundboard_control_panel_view.h"
#include "features/soundboard/view/soundboard_main_control_panel_view.h"
#include "features/soundboard/view/soundboard_sound_control_panel_view.h"
#include "features/soundboard/view/volume_control_slider_view.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <stdexcept>

namespace sonorell {

namespace {

using EditModeSink = Bloc<EditModeEvents, EditModeState, StatePublishing::distinct>;

constexpr int kLocationsPage = 0;
// Page numbers follow the order of the titles given to MyTabBar and of the pages given to
// setPages; the three have to change together.
constexpr int kSoundsPage = 1;

// Stands in for the skin holder where the application offers none: the default look.
class NoSkin : public StateHolder<SkinStates> {
public:
    NoSkin()
        : StateHolder<SkinStates>(SkinBloc::kTypeName, SkinInitialState())
    {
    }
};

// The sheet's grid, scrolled where the sheet offers less room than its rows take.
class GridScroller : public QScrollArea {
public:
    explicit GridScroller(GlobalAmbienceIconsView* grid)
        : m_grid(grid)
    {
        setObjectName(QStringLiteral("global_ambience_icons_scroller"));
        setFrameShape(QFrame::NoFrame);
        // The grid is resized to the viewport's width, so there is nothing to scroll sideways.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setStyleSheet(AppScrollBehavior::thinScrollBarStyle());
        AppScrollBehavior::apply(this);
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
        // The scroll area takes ownership of the grid here, which is why m_grid can stay a plain
        // pointer.
        setWidget(grid);
        // Has to follow setWidget, which switches the grid's background filling on; set earlier,
        // it would be undone and the sheet would not show through.
        grid->setAutoFillBackground(false);
    }

    // Reports the grid's full wish, since QScrollArea's own hint is capped at a size derived from
    // the font height.
    QSize sizeHint() const override { return m_grid->sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // A sheet's room is often lower than a row the cells' aspect rule asks for: the row then
        // takes the room's height, and only a second row makes the grid scroll.
        m_grid->setRowHeightLimit(std::max(1, viewport()->height()));
        QScrollArea::resizeEvent(event);
    }

private:
    GlobalAmbienceIconsView* m_grid;
};

template <typename T> std::shared_ptr<T> borrowed(T& object)
{
    // Shares the address without a reference count, so the object must outlive whoever finds it in
    // the scope.
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

// Falls back to "Locations" both when no preset is selected and when the selected one has an empty
// panel name.
QString firstTitleOf(const PresetStates& presets)
{
    if (const auto* selected = std::get_if<PresetSelectedState>(&presets)) {
        const QString& name = selected->preset.data().locsitPanelName();
        if (!name.isEmpty()) {
            return name;
        }
    }
    return QStringLiteral("Locations");
}

// The fallback depends on newPreset being set, not on its text: with a new preset whose sound
// panel name is empty, the title is empty too.
QString secondTitleOf(const EditModeState& state)
{
    return state.newPreset ? state.newPreset->data().soundPanelName() : QStringLiteral("Sounds");
}

} // namespace

// ---- tab bar

ControlPanelTabBar::ControlPanelTabBar(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_pages(requiredInScope<PageViewCubit>(*m_scope))
{
    setObjectName(QStringLiteral("control_panel_tab_bar"));
    m_firstTarget = new QWidget(this);
    m_firstTarget->setObjectName(QString::fromLatin1(kLocationsTabKey));
    // Marks the place of the first tab without catching the mouse, so a press there reaches the
    // strip beneath and turns the page.
    m_firstTarget->setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto screen = requiredInput<SoundboardScreenInputs>(*m_scope, "SoundboardScreenInputs");
    // secondTitleParams reads just m_scope and m_pages, so it can be called before the strip
    // exists.
    m_secondTitle = new EditableExtendedText(secondTitleParams(), this);
    m_secondTitle->setObjectName(QString::fromLatin1(kSoundsTabKey));

    // Both title widgets must exist by now, because rebuild moves them into the new strip.
    rebuild();
    // The strip's height follows the window's size class, and the panel lays the bar out by it.
    new WindowSizeWatch(this, [this] { updateGeometry(); });
    bindState<PageViewCubit>(*this, *m_pages, [this](int) { rebuild(); });
    bindState<StateHolder<EditModeState>>(
        *this, screen->editMode, [this](const EditModeState&) { showSecondTitle(); });
    // A strip receives its controller when it is made, and rebuild may keep the same strip for a
    // long time, so a replaced controller is handed over here.
    connect(m_pages.get(), &PageViewCubit::pageCtrlChanged, this, [this](PageController* controller) {
        if (m_tabBar != nullptr) {
            m_tabBar->setPageController(controller);
        }
    });
}

// Runs at construction and on page changes. A strip gets its titles when it is made, so a
// different first title means a new strip, while the same title means at most a change of index.
// Going from page 0 to page 1 under "Locations" keeps the strip and calls setCurrentIndex(1).
void ControlPanelTabBar::rebuild()
{
    const auto app = requiredInput<SoundboardAppInputs>(*m_scope, "SoundboardAppInputs");
    const QString first = firstTitleOf(app->presetBloc.state());
    const int page = m_pages->state();
    if (m_tabBar == nullptr || first != m_firstTitle) {
        m_firstTitle = first;
        MyTabBar* previous = m_tabBar;
        // The sounds title is the editable label laid over the second tab. The titles are the
        // strip's children, so a press they do not take goes on to the strip, which turns the page.
        m_tabBar = new MyTabBar(m_pages->pageCtrl(), { first, QString() }, page, this);
        m_tabBar->setGeometry(rect());
        m_tabBar->installEventFilter(this);
        // The titles move to the new strip before the old one is deleted, since a widget takes its
        // children with it. setParent also hides a widget, hence the calls to show().
        m_firstTarget->setParent(m_tabBar);
        m_secondTitle->setParent(m_tabBar);
        m_firstTarget->show();
        m_secondTitle->show();
        m_tabBar->show();
        delete previous;
    } else if (m_tabBar->currentIndex() != page) {
        m_tabBar->setCurrentIndex(page);
    }
    showSecondTitle();
}

// Takes a fresh snapshot of edit mode and page on each call. The label counts as active on the
// sounds page alone, that is when the page state is 1.
EditableExtendedText::Params ControlPanelTabBar::secondTitleParams() const
{
    const auto screen = requiredInput<SoundboardScreenInputs>(*m_scope, "SoundboardScreenInputs");
    const EditModeState& state = screen->editMode.state();
    EditableExtendedText::Params params;
    params.text = secondTitleOf(state);
    params.isEditMode = state.isEditMode;
    params.isActive = m_pages->state() == kSoundsPage;
    const std::shared_ptr<EditModeSink> editMode = findHolder<EditModeBloc, EditModeSink>(*m_scope);
    // An edit is sent to the edit-mode holder as an event and not stored here. Without such a
    // holder, or once it is closed, the change is dropped.
    params.onChanged = [editMode](const QString& text) {
        if (editMode && !editMode->isClosed()) {
            editMode->add(EditModeSoundPanelRenamed(text));
        }
    };
    return params;
}

void ControlPanelTabBar::showSecondTitle()
{
    m_secondTitle->setParams(secondTitleParams());
    placeTitles();
}

void ControlPanelTabBar::placeTitles()
{
    if (m_tabBar == nullptr) {
        return;
    }
    // The strip's line runs along the bottom of a tab, so the titles stop above it. With a tab 48
    // high and a line of 2.5, 45.5 remains, and toAlignedRect rounds outwards to whole pixels,
    // giving 46 for a tab that starts at 0.
    const double line = m_tabBar->sizes().lineThickness;
    const QRect first = m_tabBar->tabRect(0).adjusted(0, 0, 0, -line).toAlignedRect();
    const QRect second = m_tabBar->tabRect(1).adjusted(0, 0, 0, -line).toAlignedRect();
    // This runs on every paint of the strip, and moving a child asks for another paint, so the
    // geometry is touched only when it differs.
    if (m_firstTarget->geometry() != first) {
        m_firstTarget->setGeometry(first);
    }
    if (m_secondTitle->geometry() != second) {
        m_secondTitle->setGeometry(second);
    }
    // The sounds title is the second tab's label: it takes the tab's font, colour and lean.
    m_secondTitle->setLabelLook(m_tabBar->labelFont(), m_tabBar->labelColor(1), m_tabBar->labelAlignment(1));
}

bool ControlPanelTabBar::eventFilter(QObject* watched, QEvent* event)
{
    // The strip slides while it animates; the titles laid over it follow each frame.
    if (watched == m_tabBar && event->type() == QEvent::Paint) {
        placeTitles();
    }
    return QWidget::eventFilter(watched, event);
}

QSize ControlPanelTabBar::sizeHint() const
{
    return m_tabBar != nullptr ? m_tabBar->sizeHint() : QSize();
}

void ControlPanelTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_tabBar != nullptr) {
        // The strip sits in no layout, so it is sized by hand. The titles come after it, because
        // their places are read from its tab rectangles.
        m_tabBar->setGeometry(rect());
    }
    placeTitles();
}

// ---- page view

ControlPanelPageView::ControlPanelPageView(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("control_panel_page_view"));
    const auto pages = requiredInScope<PageViewCubit>(*scope);
    const auto screen = requiredInput<SoundboardScreenInputs>(*scope, "SoundboardScreenInputs");
    // Has to be found, as both wheels take it by reference. The container puts the default look
    // into the scope before it builds this view.
    const auto skin = findHolder<SkinBloc, StateHolder<SkinStates>>(*scope);

    // The three factories are made once per page view and serve both wheels' buttons. A screen
    // that offers no edit-mode holder gets the wheels without buttons rather than no board.
    WheelButtonMaker makeLocation;
    WheelButtonMaker makeSituation;
    WheelButtonMaker makeSound;
    WheelCenterMaker makeMusicList;
    WheelCenterMaker makeSoundList;
    // These two exception types become a warning and a panel without wheel buttons; any other
    // leaves the constructor.
    try {
        const std::shared_ptr<const SectorButtonContext> context = SectorButtonContext::fromScope(scope);
        const auto locations
            = std::make_shared<LocalButtonFactory>(context, std::make_shared<LocalButtonMapper>());
        const auto situations
            = std::make_shared<SituationButtonFactory>(context, std::make_shared<SituationButtonMapper>());
        const auto sounds
            = std::make_shared<SoundButtonFactory>(context, std::make_shared<SoundButtonMapper>());
        // The makers are filled after the context and all three factories exist, so a failure
        // above leaves every maker empty rather than one wheel equipped and the other not. Each
        // lambda shares ownership of its factory, which thus lives as long as a wheel keeps the
        // maker.
        makeLocation
            = [locations](int index, const QString& key) { return locations->createButton(index, key); };
        makeSituation
            = [situations](int index, const QString& key) { return situations->createButton(index, key); };
        makeSound = [sounds](int index, const QString& key) { return sounds->createButton(index, key); };
        makeMusicList = [locations] { return locations->createCenterButton(); };
        makeSoundList = [sounds] { return sounds->createCenterButton(); };
    } catch (const std::invalid_argument& missing) {
        qWarning("Control panel without wheel buttons: %s", missing.what());
    } catch (const AppScopeException& missing) {
        qWarning("Control panel without wheel buttons: %s", missing.what());
    }
    auto* locationsWheel = new SoundboardMainControlPanelView(
        makeLocation, makeSituation, makeMusicList, screen->editMode, *skin);
    auto* soundsWheel
        = new SoundboardSoundControlPanelView(makeSound, makeSoundList, screen->editMode, *skin);

    m_locations = new SoundboardControlPanelView(scope, PageKey::locationAndSituation, locationsWheel);
    m_sounds = new SoundboardControlPanelView(scope, PageKey::sounds, soundsWheel);
    m_pageView = new PageView(pages->pageCtrl(), this);
    // The order decides the page numbers: 0 is locations and situations, 1 is sounds.
    m_pageView->setPages({ m_locations, m_sounds });
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_pageView);

    // The view reports page turns and scrolling to the cubit, and the cubit sends a replaced
    // controller back. The receiver is the context object of each connection, so a connection ends
    // when either side is destroyed and the captured raw pointers are not used after that.
    PageViewCubit* cubit = pages.get();
    connect(m_pageView, &PageView::pageChanged, cubit, [cubit](int page) { cubit->pageChanged(page); });
    connect(m_pageView, &PageView::scrollNotification, cubit,
        [cubit](ScrollNotificationKind kind) { cubit->onScrollNotification(kind); });
    connect(cubit, &PageViewCubit::pageCtrlChanged, m_pageView,
        [view = m_pageView](PageController* controller) { view->setController(controller); });
}

void ControlPanelPageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget is shown again whenever it returns from being hidden, but the pages need mounting
    // just once. The zero timer puts the work off to a later turn of the event loop, after this
    // show event is done, and having this as its context cancels it if the view is destroyed
    // first.
    if (!m_mounted) {
        m_mounted = true;
        QTimer::singleShot(0, this, [this] { mountHiddenPages(); });
    }
}

void ControlPanelPageView::mountHiddenPages()
{
    // The neighbouring page stays built but lies outside the view, where it gets no paint; its
    // controls count as mounted only once they have been drawn, so it is drawn once, unseen.
    for (QWidget* page : m_pageView->pages()) {
        // An empty visible region picks out the page outside the view. A page without a size is
        // passed over, as a pixmap of that size cannot be painted on.
        if (page->visibleRegion().isEmpty() && !page->size().isEmpty()) {
            QPixmap unseen(page->size());
            // The picture is thrown away; what counts is that the page's widgets go through a
            // paint.
            page->render(&unseen);
        }
    }
}

// ---- bottom sheet

ControlPanelBottomSheetView::ControlPanelBottomSheetView(
    std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("control_panel_bottom_sheet"));
    // The components must already be in the scope, which is why the container calls makeComponents
    // before it makes this view.
    const SoundboardComponents& components = SoundboardComponents::of(*scope);
    m_sheet = new CustomBottomSheet(
        { components.globalAmbienceSliderView, components.globalAmbienceIconsView }, /*hidePreview=*/true);
    const auto screen = requiredInput<SoundboardScreenInputs>(*scope, "SoundboardScreenInputs");
    // The mock starts from the current edit mode, and the binding below keeps it in step with
    // later changes.
    m_mock = new IgnoreMock(m_sheet, screen->editMode.state().isEditMode, this);
    IgnoreMock* mock = m_mock;
    bindState<StateHolder<EditModeState>>(
        *m_mock, screen->editMode, [mock](const EditModeState& state) { mock->setActive(state.isEditMode); });
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_mock);
}

// ---- container

SoundboardControlPanelContainerView::SoundboardControlPanelContainerView(
    std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("control_panel"));
    const auto app = requiredInput<SoundboardAppInputs>(*scope, "SoundboardAppInputs");
    const auto transport = requiredInScope<PlaybackControlsBloc>(*scope);
    // The sliders' holders start from the intensity and mood the transport holds now, so a new
    // panel begins with the values in use and not with fixed defaults.
    const PlaybackControlsState& fields = playbackControlsFields(transport->state());
    m_intensity = std::make_shared<IntensityCubit>(app->sceneBloc, fields.intensity);
    m_mood = std::make_shared<MoodCubit>(app->sceneBloc, fields.mood);
    m_combatSwitch = std::make_shared<SwitchCubit>(-1);
    // Works on references to the holders, so it has to be destroyed before them; the destructor
    // sees to that.
    m_forwarder = std::make_unique<SliderValueForwarder>(
        *m_intensity, *m_mood, *transport, *requiredInScope<LocalSelectionBloc>(*scope));

    // A child scope keeps the panel's holders out of the body's scope, while lookups still reach
    // what the body offers.
    auto own = std::make_shared<AppScope>(scope);
    own->provide(m_intensity);
    own->provide(m_mood);
    own->provide(m_combatSwitch);
    // This and the two checks below add a fallback just where the outer scope has nothing, so an
    // object offered further out takes precedence.
    if (!scope->find<RecoverService>()) {
        own->provide(borrowed(app->recoverService));
    }
    // When the inputs carry no assets either, nothing is provided and the scope stays without a
    // repository.
    if (!scope->find<IGlobalAssetMetadataRepository>() && app->assets) {
        own->provide(app->assets->globalRepository());
    }
    if (!findHolder<SkinBloc, StateHolder<SkinStates>>(*scope)) {
        m_noSkin = std::make_shared<NoSkin>();
        own->provide(m_noSkin);
    }
    // Set before any view is made, since makeComponents and the three parts are all given this
    // scope and not the one passed in.
    m_scope = own;

    // The half of the combat switch stays lit until the combat state leaves combat or stops.
    const auto combat = requiredInScope<CombatBloc>(*scope);
    SwitchCubit* combatSwitch = m_combatSwitch.get();
    bindState<CombatBloc>(*this, *combat, [combatSwitch](const CombatState& state) {
        if (std::holds_alternative<CombatUnPlayable>(state) || std::holds_alternative<CombatStop>(state)) {
            combatSwitch->reset();
        }
    });

    // Comes first because the bottom sheet looks the components up in its constructor.
    makeComponents();
    // The three parts are made without a parent; adding them to the column gives them to this
    // widget.
    m_tabBar = new ControlPanelTabBar(m_scope);
    m_pageView = new ControlPanelPageView(m_scope);
    m_bottomSheet = new ControlPanelBottomSheetView(m_scope);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_tabBar);
    // The one part with a stretch factor, so the pages take the height that the tab bar and the
    // sheet leave.
    column->addWidget(m_pageView, 1);
    column->addWidget(m_bottomSheet);
}

SoundboardControlPanelContainerView::~SoundboardControlPanelContainerView()
{
    // The views listen to the panel's holders: they go first, then the forwarder, then the holders.
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
    m_forwarder.reset();
    m_mood->close();
    m_intensity->close();
    m_combatSwitch->close();
}

void SoundboardControlPanelContainerView::makeComponents()
{
    const auto screen = requiredInput<SoundboardScreenInputs>(*m_scope, "SoundboardScreenInputs");
    const StateHolder<EditModeState>& editMode = screen->editMode;
    // Gives the mocks their starting state; later changes come through the binding made for each
    // one.
    const bool editing = editMode.state().isEditMode;
    // Dimmed and inert while editing, as the rest of the panel's playing controls.
    const auto locked = [&editMode, editing](QWidget* view) {
        auto* mock = new IgnoreMock(view, editing);
        bindState<StateHolder<EditModeState>>(
            *mock, editMode, [mock](const EditModeState& state) { mock->setActive(state.isEditMode); });
        return mock;
    };

    m_components = std::make_shared<SoundboardComponents>();
    m_components->intensitySliderView = locked(new IntensityControlsView(*m_scope));
    // The name goes to the mock that locked returned, not to the slider view inside it, so a
    // search by this name finds the wrapper. The same holds for the other two sliders.
    m_components->intensitySliderView->setObjectName(QStringLiteral("intensitySliderView"));
    m_components->moodSliderView = locked(new MoodsControlsView(*m_scope));
    m_components->moodSliderView->setObjectName(QStringLiteral("moodSliderView"));

    const auto volumes = requiredInScope<VolumeControlsBloc>(*m_scope);
    const auto recover = requiredInScope<RecoverService>(*m_scope);
    VolumeControlsBloc* volumeHolder = volumes.get();
    RecoverService* recoverService = recover.get();
    // Two callbacks with separate jobs: the first sends the value to the volume holder as an
    // event, the second records it with the recover service under the name soundVolume.
    m_components->soundsVolumeSliderView = locked(new VolumeControlSliderView(
        *m_scope,
        [volumeHolder](double value) {
            if (!volumeHolder->isClosed()) {
                volumeHolder->add(VolumeControlsSoundVolumeChanged(value));
            }
        },
        [recoverService](double value) {
            // Nothing here waits for the recording, so moving the slider is not held up by it.
            startDetached(recoverService->recordSlider(QStringLiteral("soundVolume"), value));
        }));
    m_components->soundsVolumeSliderView->setObjectName(QStringLiteral("soundsVolumeSliderView"));

    // The sheet's views are made for each opening; the scope keeps what they read alive.
    std::shared_ptr<const AppScope> scope = m_scope;
    // Reads as null once the panel is destroyed, where a plain pointer kept in the factory would
    // dangle.
    QPointer<QWidget> panel(this);
    m_components->globalAmbienceIconsView = [scope, panel]() -> QWidget* {
        auto* view = new GlobalAmbienceIconsView(scope);
        view->setObjectName(QStringLiteral("globalAmbienceIconsView"));
        view->setScreenReference(panel);
        // The scroller owns the grid, so whoever receives the scroller has one widget to delete.
        // The object name stays on the grid inside.
        return new GridScroller(view);
    };
    // Returns a widget without a parent, so the caller takes ownership. The lambda captures the
    // scope and not this, and each call builds a separate heading and slider view.
    m_components->globalAmbienceSliderView = [scope]() -> QWidget* {
        auto* view = new QWidget;
        view->setObjectName(QStringLiteral("globalAmbienceSliderView"));
        auto* column = new QVBoxLayout(view);
        column->setContentsMargins(0, 0, 0, 0);
        auto* heading = new QLabel(QString::fromLatin1(kGlobalAmbiencesTitle), view);
        QFont font = heading->font();
        font.setPointSizeF(16);
        font.setWeight(QFont::Medium);
        heading->setFont(font);
        QPalette palette = heading->palette();
        palette.setColor(QPalette::WindowText, MainColors::ultraLight);
        heading->setPalette(palette);
        column->addWidget(heading, 0, Qt::AlignLeft);
        column->addWidget(new GlobalAmbienceSliderView(*scope, view));
        return view;
    };
    m_scope->provide(m_components);
}

} // namespace sonorell
