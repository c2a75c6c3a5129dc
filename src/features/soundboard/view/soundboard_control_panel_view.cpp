/*
 * Builds a page of the control panel: corner buttons over a wheel page, with sliders underneath.
 * The panel makes a small and a standard layout around the same page widget, and a responsive
 * chooser decides which one shows. Page and sliders are shared between the layouts, so a layout
 * takes them over as its children when it is shown and positions them only while it is their
 * parent. Edit mode changes swap the buttons in the upper corners and block the lower ones. The
 * geometry runs from top to bottom: slider heights fix the upper area, that area fixes the
 * corners, and the corners limit the size of the wheel.
 */
#include "features/soundboard/view/soundboard_control_panel_view.h"

#include "common/blocs/asset_metadata/asset_metadata_bloc.h"
#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/preset/preset_state.h"
#include "common/blocs/scene/scene_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/repositories/asset_metadata/i_global_asset_metadata_repository.h"
#include "common/blocs/switch_cubit.h"
#include "common/constants/main_colors.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/popup_button.h"
#include "common/widgets/buttons/tween_button.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/ignore_mock.h"
#include "common/widgets/indicators/slide_visibility_transistor.h"
#include "common/widgets/responsive_builder.h"
#include "features/soundboard/blocs/combat/combat_bloc.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/soundboard_body_holders.h"
#include "features/soundboard/view/control_panel_scope.h"
#include "features/soundboard/view/scene_list/scene_list_editor.h"
#include "features/soundboard/view/slider_style.h"
#include "features/soundboard/view/soundboard_control_wheel_view.h"
#include "features/soundboard/view/volume_indicator_overlay.h"
#include "features/soundboard/view/volume_mixer_screen.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace sonorell {

namespace {

using EditModeSink = Bloc<EditModeEvents, EditModeState, StatePublishing::distinct>;

// Lets a callback that finishes at once return the same task type as the callbacks that open a
// screen.
QCoro::Task<void> done()
{
    // This statement is what makes the function a coroutine; with an empty body there would be no
    // task to return.
    co_return;
}

// The volume indicator drawn 1 px above its box.
class RaisedIndicator : public QWidget {
public:
    RaisedIndicator(const AppScope& scope, int size)
        : m_indicator(new VolumeIndicatorOverlay(scope, size, this))
    {
        // The box is only the picture of a button, so presses must fall through to the button that
        // holds it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(size, size);
        m_indicator->move(0, -1);
    }

    VolumeIndicatorOverlay* indicator() const { return m_indicator; }
    QSize sizeHint() const override { return m_indicator->size(); }

private:
    VolumeIndicatorOverlay* m_indicator;
};

// The production code of the preset's win or lose special; empty when there is none to send.
QString combatCode(const PresetStates& presets, bool win)
{
    const auto* selected = std::get_if<PresetSelectedState>(&presets);
    // In any other preset state there is no preset to ask, and callers read the empty string as
    // "nothing to play".
    if (selected == nullptr) {
        return {};
    }
    const SpecialConfigRef special = win ? selected->preset.winCombat() : selected->preset.loseCombat();
    // A preset may lack the special for this half, so the reference is tested before it is used.
    return special ? special->aliasProductionCode() : QString();
}

// The switch value that shows the combat music playing: the half whose special it is, or none.
int playingHalf(const CombatState& combat, const PresetStates& presets, int none)
{
    const auto* playing = std::get_if<CombatPlaying>(&combat);
    if (playing == nullptr) {
        return none;
    }
    // Half 0 is win and half 1 is lose, the order in which the combat button gets its two tap
    // callbacks. If both specials carry the same code, win is found first and the result is 0.
    for (const int half : { 0, 1 }) {
        const QString code = combatCode(presets, half == 0);
        // Without the check for an empty code, a half that has no special would match music whose
        // own code is empty.
        if (!code.isEmpty() && code == playing->musicAliasProductionCode) {
            return half;
        }
    }
    return none;
}

// What the scene list reads, all from the panel's scope; none when one is missing.
std::optional<SceneListEditorHolders> sceneListHolders(const AppScope& scope)
{
    // The values go in by position, so their order must follow the fields of the struct.
    SceneListEditorHolders holders { scope.find<UniverseBloc>(), scope.find<PresetBloc>(),
        scope.find<SceneBloc>(), scope.find<LocalButtonCubit>(), scope.find<SituationCubit>(),
        scope.find<MoodCubit>(), scope.find<IntensityCubit>(), scope.find<AssetMetadataBloc>(),
        scope.find<GlobalSelectionBloc>(), scope.find<VolumeControlsBloc>(),
        scope.find<MusicSelectionCubit>(), scope.find<IGlobalAssetMetadataRepository>() };
    // One missing holder rejects the whole set, so the editor can use each holder without testing
    // it.
    if (!holders.universe || !holders.preset || !holders.scene || !holders.localButton || !holders.situation
        || !holders.mood || !holders.intensity || !holders.assetMetadata || !holders.globalSelection
        || !holders.volumeControls || !holders.musicSelection || !holders.globalAssets) {
        return std::nullopt;
    }
    return holders;
}

} // namespace

// For callers that cannot work without the components. The layouts here ask maybeOf instead and
// leave out the sliders when nothing is found.
const SoundboardComponents& SoundboardComponents::of(const AppScope& scope)
{
    const auto found = maybeOf(scope);
    if (!found) {
        throw SRException(QStringLiteral("No SoundboardComponents in scope"));
    }
    return *found;
}

SoundboardControlPanelLayoutView::SoundboardControlPanelLayoutView(
    bool small, std::shared_ptr<const AppScope> scope, PageKey pageKey, QWidget* page, QWidget* parent)
    : QWidget(parent)
    , m_small(small)
    , m_scope(std::move(scope))
    , m_pageKey(pageKey)
    , m_page(page)
{
    setObjectName(QString::fromLatin1(small ? "control_panel_small_view" : "control_panel_standard_view"));
    // Only the layout's own buttons are made here. The page is merely remembered, because the
    // other layout is given the same one; adopt() makes it a child later.
    makeCorners();
}

void SoundboardControlPanelLayoutView::makeCorners()
{
    const AppScope& scope = *m_scope;
    const auto screen = requiredInput<SoundboardScreenInputs>(scope, "SoundboardScreenInputs");
    const auto app = requiredInput<SoundboardAppInputs>(scope, "SoundboardAppInputs");
    const std::shared_ptr<EditModeSink> editMode = findHolder<EditModeBloc, EditModeSink>(scope);
    // The lambda owns a share of the bloc, so the bloc lives as long as the buttons that hold a
    // copy. An event is dropped without a word when no bloc was found or it is already closed.
    const auto sendEditMode = [editMode](auto event) {
        if (editMode && !editMode->isClosed()) {
            editMode->add(std::move(event));
        }
        return done();
    };

    // Top left: the volume mixer, or cancel while editing.
    auto* raised = new RaisedIndicator(scope, kPictureSize);
    m_indicator = raised->indicator();
    // Only the standard layout reports opening the mixer, whereas the scene button below reports
    // in both sizes.
    const bool reportsUsage = !m_small;
    m_mixer = new PopupButton(
        QString::fromLatin1(kVolumeMixerButtonKey), raised,
        [this, reportsUsage] {
            if (reportsUsage) {
                UsageTracker::instance().report(UsageEvent::VolumeControl);
            }
            return VolumeMixerScreen::open(this, m_scope);
        },
        this);
    // Cancel and edit send the same default event. They share the bloc and differ in when they are
    // visible, which showEditMode() decides.
    m_cancel = new PopupButton(
        QString::fromLatin1(kCancelButtonKey),
        IconView::glyph(QStringLiteral("cancel"), MainColors::light2, kPictureSize),
        [sendEditMode] { return sendEditMode(EditModeSet()); }, this);

    // Top right: edit, or save while there are unsaved changes, or room for it.
    m_edit = new PopupButton(
        QString::fromLatin1(kEditButtonKey),
        IconView::glyph(QStringLiteral("edit"), MainColors::light2, kPictureSize),
        [sendEditMode] { return sendEditMode(EditModeSet()); }, this);
    m_save = new PopupButton(
        QString::fromLatin1(kSaveButtonKey),
        IconView::glyph(QStringLiteral("save"), MainColors::light2, kPictureSize),
        [sendEditMode] { return sendEditMode(EditModeSavePressed()); }, this);
    m_mixer->setToolTip(QStringLiteral("Volume mixer"));
    m_cancel->setToolTip(QStringLiteral("Leave edit mode"));
    m_edit->setToolTip(QStringLiteral("Edit the preset"));
    m_save->setToolTip(QStringLiteral("Save the preset"));
    // An empty widget that stands in the save button's corner while editing with nothing to save.
    m_gap = new QWidget(this);
    m_gap->setObjectName(QStringLiteral("save_gap"));
    m_gap->setFixedSize(kSaveGap, kSaveGap);

    // Bottom left: the combat switch while the situation is combat.
    const auto combat = requiredInScope<CombatBloc>(scope);
    const auto combatSwitch = requiredInScope<SwitchCubit>(scope);
    // The tap lambda captures this by reference and so refers to the preset holder itself, not to
    // a local copy. That holder must outlive the combat button.
    const StateHolder<PresetStates>& presets = app->presetBloc;
    const auto tapCombat = [combat, combatSwitch, &presets](bool win) {
        // The code is looked up at the tap, so a preset chosen after the panel was built is
        // respected.
        const QString code = combatCode(presets.state(), win);
        // For example, when the lose music plays and win is tapped without a special,
        // playingHalf() gives 1 and the switch returns to lose. With no combat music playing, it
        // returns to its initial value.
        if (code.isEmpty()) {
            // A half without music plays nothing, so it does not stay lit: the switch shows again
            // what plays, as when a music ends.
            combatSwitch->set(playingHalf(combat->state(), presets.state(), combatSwitch->initial()));
            return;
        }
        if (!combat->isClosed()) {
            combat->add(CombatButtonTapped(code));
        }
    };
    m_combat = new TweenButton(
        QString::fromLatin1(kCombatButtonKey), *combatSwitch, [tapCombat] { tapCombat(true); },
        [tapCombat] { tapCombat(false); });
    // Starts from the present combat state; the binding below handles the later changes.
    m_combatSlide = new SlideVisibilityTransistor(m_combat, isCombatPlayable(combat->state()));
    // The wrappers nest: button, slide, mock. The mock is the outermost widget, so it is the one
    // that layOut() places and adopt() raises.
    m_combatMock = new IgnoreMock(m_combatSlide, screen->editMode.state().isEditMode, this);
    bindState<CombatBloc>(*m_combatSlide, *combat,
        [slide = m_combatSlide](const CombatState& state) { slide->setIsVisible(isCombatPlayable(state)); });

    // Bottom right: the scene list.
    m_scene = new PopupButton(QString::fromLatin1(kSceneButtonKey),
        IconView::glyph(
            QStringLiteral("book"), m_small ? MainColors::light1 : MainColors::light2, kPictureSize),
        [this] {
            UsageTracker::instance().report(UsageEvent::ScenesList);
            // The holders are looked up at the press, so a missing one disables only this button
            // and does not stop the panel from being built.
            const std::optional<SceneListEditorHolders> holders = sceneListHolders(*m_scope);
            if (!holders) {
                qWarning("The scene list needs the board's holders, which the screen does not offer");
                // Both returns of this lambda must have the same type, hence a finished task and
                // not a bare return.
                return done();
            }
            return SceneListEditor::open(this, m_scope, *holders);
        });
    m_scene->setToolTip(QStringLiteral("Scenes"));
    m_sceneMock = new IgnoreMock(m_scene, screen->editMode.state().isEditMode, this);

    // Bound after the corners exist, because showEditMode() uses every one of them without a null
    // test.
    bindState<StateHolder<EditModeState>>(*this, screen->editMode,
        [this](const EditModeState& state) { showEditMode(state.isEditMode, state.isDirty()); });
    // The current state is applied by hand, so the corners are right before the first change
    // arrives.
    const EditModeState& now = screen->editMode.state();
    showEditMode(now.isEditMode, now.isDirty());
}

// Outside edit mode the mixer and edit show. While editing, cancel shows on the left, and on the
// right either save, with unsaved changes, or the gap, without them. The combat and scene corners
// stay in place, but their mocks become active.
void SoundboardControlPanelLayoutView::showEditMode(bool isEditMode, bool isDirty)
{
    m_mixer->setVisible(!isEditMode);
    m_cancel->setVisible(isEditMode);
    m_edit->setVisible(!isEditMode);
    m_save->setVisible(isEditMode && isDirty);
    m_gap->setVisible(isEditMode && !isDirty);
    m_combatMock->setActive(isEditMode);
    m_sceneMock->setActive(isEditMode);
    layOut();
}

// Moves the lent widgets into this layout, taking them from the other size if that had them. It
// may be called repeatedly: a widget that is already a child is left alone.
void SoundboardControlPanelLayoutView::adopt()
{
    const auto take = [this](QWidget* widget) {
        if (widget != nullptr && widget->parentWidget() != this) {
            widget->setParent(this);
            // Qt hides a widget when its parent changes, so it has to be shown again.
            widget->show();
        }
    };
    take(m_page);
    if (const auto components = SoundboardComponents::maybeOf(*m_scope)) {
        // The page key selects the sliders: intensity and mood on the one page, sounds volume on
        // the other.
        if (m_pageKey == PageKey::locationAndSituation) {
            take(components->intensitySliderView);
            take(components->moodSliderView);
        } else {
            take(components->soundsVolumeSliderView);
        }
    }
    // The corners lie over the wheel page.
    for (QWidget* corner : { static_cast<QWidget*>(m_mixer), static_cast<QWidget*>(m_cancel),
             static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_save), m_gap,
             static_cast<QWidget*>(m_combatMock), static_cast<QWidget*>(m_sceneMock) }) {
        // A newly adopted child lands on top of its siblings, so the corners are raised after the
        // page has been taken in; otherwise the page would cover them and catch their clicks.
        corner->raise();
    }
    // Must follow the adoption, since layOut() skips widgets that belong to another parent.
    layOut();
}

// This widget has no QLayout, so Qt reports a child's changed size hint here as a layout request,
// and the positions are worked out again by hand.
bool SoundboardControlPanelLayoutView::event(QEvent* event)
{
    // The combat button sizes itself as it slides in and out.
    if (event->type() == QEvent::LayoutRequest) {
        layOut();
    }
    return QWidget::event(event);
}

// When the window crosses from one size to the other, the layout being shown fetches the shared
// widgets here, before it appears.
void SoundboardControlPanelLayoutView::showEvent(QShowEvent* event)
{
    adopt();
    QWidget::showEvent(event);
}

void SoundboardControlPanelLayoutView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// Measures the intensity and mood sliders on both kinds of page, so the wheel keeps its size when
// the page changes. With hints of 40 px each the standard layout gives 40 + 20 + 40 = 100, the
// small one 82. If either slider is missing, the column has no height.
int SoundboardControlPanelLayoutView::sliderColumnHeight() const
{
    const auto components = SoundboardComponents::maybeOf(*m_scope);
    if (!components || !components->intensitySliderView || !components->moodSliderView) {
        return 0;
    }
    return components->intensitySliderView->sizeHint().height() + sliderSpacing()
        + components->moodSliderView->sizeHint().height();
}

void SoundboardControlPanelLayoutView::layOut()
{
    const int columnHeight = sliderColumnHeight();
    // In a standard layout of 400 by 600 with a 100 px column, the upper area is 600 - 16 - 100 =
    // 484 px high and the slider area starts at y 484, 360 px wide. A window too low for the
    // sliders gives 0, not a negative height.
    const int upperHeight = std::max(0, height() - bottomSpace() - columnHeight);
    m_upperArea = QRect(0, 0, width(), upperHeight);
    m_sliderArea = QRect(kSliderInset, upperHeight, std::max(0, width() - 2 * kSliderInset), columnHeight);

    const auto components = SoundboardComponents::maybeOf(*m_scope);
    if (components && m_pageKey == PageKey::locationAndSituation) {
        QWidget* intensity = components->intensitySliderView;
        QWidget* mood = components->moodSliderView;
        // While the other size holds the sliders, their geometry is in that parent's coordinates,
        // so this layout must not move them.
        if (intensity && mood && intensity->parentWidget() == this && mood->parentWidget() == this) {
            const int first = intensity->sizeHint().height();
            intensity->setGeometry(m_sliderArea.x(), m_sliderArea.y(), m_sliderArea.width(), first);
            mood->setGeometry(m_sliderArea.x(), m_sliderArea.y() + first + sliderSpacing(),
                m_sliderArea.width(), mood->sizeHint().height());
        }
    } else if (components && components->soundsVolumeSliderView
        && components->soundsVolumeSliderView->parentWidget() == this) {
        // Centred over the room the hidden intensity and mood sliders keep.
        QWidget* volume = components->soundsVolumeSliderView;
        const int h = volume->sizeHint().height();
        // A 40 px slider in a 100 px column starting at y 484 lies at 484 + 30 = 514.
        volume->setGeometry(
            m_sliderArea.x(), m_sliderArea.y() + (m_sliderArea.height() - h) / 2, m_sliderArea.width(), h);
    }

    const auto place = [this](QWidget* widget, bool left, bool top) {
        // A plain widget such as the gap has no valid size hint; its fixed size comes in through
        // the minimum size.
        const QSize size = widget->sizeHint().expandedTo(widget->minimumSize());
        // The inset applies sideways only. With a width of 400, a 48 px button on the right starts
        // at 400 - 18 - 48 = 334.
        const int x = left ? kCornerInset : width() - kCornerInset - size.width();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 to reach the edge.
        const int y = top ? m_upperArea.top() : m_upperArea.bottom() + 1 - size.height();
        widget->setGeometry(x, y, size.width(), size.height());
    };
    // Hidden buttons are placed as well, because wheelBox() reads the geometry of cancel and save
    // even when they do not show.
    place(m_mixer, true, true);
    place(m_cancel, true, true);
    place(m_edit, false, true);
    place(m_save, false, true);
    place(m_gap, false, true);
    place(m_combatMock, true, false);
    place(m_sceneMock, false, false);

    // Comes last: wheelBox() measures against the corners just placed. The page pointer turns null
    // if the page is deleted elsewhere.
    if (m_page && m_page->parentWidget() == this) {
        m_page->setGeometry(wheelBox());
    }
}

// Finds the square for the page by shrinking the ring until it clears the nearest corner. Both
// buttons that share an upper corner are counted, shown or not, so entering edit mode does not
// resize the wheel. Valid only after layOut() has placed the corners.
QRect SoundboardControlPanelLayoutView::wheelBox() const
{
    // The corners' buttons without the shadows that overflow their boxes. The combat switch
    // slides in and out: its room is kept all the time, so the wheel does not change its size
    // when combat starts.
    const auto body = [](const QWidget* box, const ButtonBase* button) {
        return box->geometry().marginsRemoved(button->shadowOverflow());
    };
    // The switch's full size hint is used at the spot where place() would put it, not the current
    // box, which changes during the slide.
    const QSize combat = m_combat->sizeHint();
    const QRect corners[] = { body(m_mixer, m_mixer), body(m_cancel, m_cancel), body(m_edit, m_edit),
        body(m_save, m_save), body(m_sceneMock, m_scene),
        QRect(kCornerInset, m_upperArea.bottom() + 1 - combat.height(), combat.width(), combat.height()) };

    // The largest wheel centred in the upper area whose ring keeps clear of every corner, so
    // that no corner button covers a slot at any window size.
    const QPointF centre = QRectF(m_upperArea).center();
    // The upper limit, before any corner is looked at: the ring of a wheel that fills the shorter
    // side of the upper area.
    double radius
        = std::min(m_upperArea.width(), m_upperArea.height()) * SoundboardControlWheelView::kRingFraction / 2;
    for (const QRect& corner : corners) {
        // As a QRectF, right() and bottom() are the true edges, while those of QRect fall one
        // pixel short.
        const QRectF box(corner);
        // Together with dy this is the distance from the centre to the nearest point of the box; a
        // part is 0 where the centre lies within the box's span. With the centre at (100, 100) and
        // a box ending at x 40 and y 20, dx is 60, dy is 80 and the distance 100, so the radius is
        // at most 96.
        const double dx = std::max({ box.left() - centre.x(), 0.0, centre.x() - box.right() });
        const double dy = std::max({ box.top() - centre.y(), 0.0, centre.y() - box.bottom() });
        radius = std::min(radius, std::hypot(dx, dy) - kWheelCornerGap);
    }
    // The ring takes only a fraction of the wheel's side, so its diameter is divided by that
    // fraction to get the side. In a tiny window the radius can fall below zero, and the page then
    // gets an empty box.
    const double side = std::max(0.0, 2 * radius / SoundboardControlWheelView::kRingFraction);
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side).toRect();
}

// Both layouts are built at once around the same child and share the scope. They must exist before
// the chooser that receives them, so the order of the members in the class matters.
SoundboardControlPanelView::SoundboardControlPanelView(
    std::shared_ptr<const AppScope> scope, PageKey pageKey, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_small(new SoundboardControlPanelSmallView(scope, pageKey, child))
    , m_standard(new SoundboardControlPanelStandardView(scope, pageKey, child))
    , m_builder(new ResponsiveBuilder(m_standard, m_small, nullptr, this))
{
    setObjectName(
        QString::fromLatin1(pageKey == PageKey::locationAndSituation ? "control_panel_locations_page"
                                                                     : "control_panel_sounds_page"));
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_builder);
    // The layout chosen at the start takes the page in now, without waiting for its first show
    // event.
    if (SoundboardControlPanelLayoutView* shown = current()) {
        shown->adopt();
    }
}

SoundboardControlPanelLayoutView* SoundboardControlPanelView::current() const
{
    // Gives null when the chooser shows nothing or a widget of another type, so callers must test
    // the result.
    return qobject_cast<SoundboardControlPanelLayoutView*>(m_builder->currentChild());
}

} // namespace sonorell
