// The control panel on the real soundboard body: its keys, the layout per window, the corner
// controls through a round of editing, combat, the titles, the sounds-volume slider, edit-mode
// inertness, the page reports and the global ambience grid; and the gallery images.
#include "control_panel_fixture.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/repositories/asset_metadata/global_asset_metadata_repository.h"
#include "common/blocs/switch_cubit.h"
#include "common/data_providers/global_asset/db_global_asset_data_provider.h"
#include "common/entities/global.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/buttons/popup_button.h"
#include "common/widgets/buttons/tween_button.h"
#include "common/widgets/indicators/custom_bottom_sheet.h"
#include "common/widgets/indicators/editable_extended_text.h"
#include "common/widgets/indicators/ignore_mock.h"
#include "common/widgets/indicators/slide_visibility_transistor.h"
#include "common/widgets/modal/modal_route.h"
#include "common/widgets/slider/sr_slider.h"
#include "common/widgets/tabs/my_tab_bar.h"
#include "common/widgets/tabs/page_view.h"
#include "features/soundboard/blocs/combat/combat_bloc.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/view/soundboard_control_wheel_view.h"
#include "features/soundboard/view/global_ambience_icon_button.h"
#include "features/soundboard/view/global_ambience_icons_view.h"
#include "features/soundboard/view/scene_list/scene_list_editor.h"
#include "features/soundboard/services/scene_details_config.h"
#include "common/blocs/scene/scene_bloc.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/repositories/scene/scene_repository.h"
#include "common/repositories/asset_metadata/location_asset_metadata_repository.h"
#include "features/soundboard/view/soundboard_components.h"
#include "features/soundboard/view/soundboard_local_button.h"
#include "features/soundboard/view/sector_button.h"
#include "features/soundboard/view/soundboard_messages.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "features/soundboard/view/volume_indicator_overlay.h"
#include "common/widgets/desktop_window/desktop_window.h"
#include "features/soundboard/view/music_info_display.h"
#include "features/soundboard/view/playback_controls_view.h"
#include "common/widgets/buttons/round_pressed_button.h"
#include "common/widgets/buttons/round_raised_button.h"
#include "support/gui/wheel_labels.h"
#include "support/offscreen_render.h"
#include "support/reported_errors.h"

#include <QLabel>
#include <QPaintEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace sonorell::testing {
namespace {

// Drives a live board with simulated clicks, keys and emitted holder states, then compares
// widgets, holder states and recorded events with what each step should cause. A test first builds
// a board with show() or showSoundboard(), acts on it, lets queued events and animations finish
// with drainEvents() or settle(), and then reads the result. The window is rebuilt within a test,
// while the edit mode and the current page live in fixture members and carry over to the next
// window, so loops compare them before they switch. The layout switches and the colour palette are
// process-wide; they are set before a board is built and put back in TearDown.
Preset presetWith(std::vector<SpecialConfigRef> specials, QString locsitPanelName = {})
{
    // The id is the same on each call, so two presets made here differ only in their specials and
    // in the name of the locations panel.
    return Preset(PresetData({ .id = UuidValue(soundboard::kPresetId),
        .locsitPanelName = std::move(locsitPanelName),
        .defaultDisplayName = QStringLiteral("Board"),
        .specials = std::move(specials),
        .tags = { QStringLiteral("universe=") + installed::kUniverse } }));
}

// Adds to the fixture the steps several tests share: selecting a preset, changing the situation,
// turning pages, placing an icon file and building the full soundboard. Its one field keeps the
// switches as they were before the test.
class ControlPanelTest : public ControlPanelFixture {
protected:
    // Runs after a failed ASSERT as well, so a test that stops halfway in the old palette or with
    // a forced layout does not pass that on to the next test in the process.
    void TearDown() override
    {
        appSwitches() = m_savedSwitches;
        MainColors::applyPalette(false);
        ControlPanelFixture::TearDown();
    }

    // Emits the selected state straight from the preset holder, with an empty preset list, so no
    // preset is loaded from storage. The drain lets listeners see the new preset before the caller
    // taps anything.
    void selectPreset(const Preset& preset)
    {
        m_presets.emitState(
            PresetSelectedState(preset.universe(), std::make_shared<const PresetList>(), preset));
        tests::drainEvents();
    }

    void setSituation(SituationId id)
    {
        holders().situation().setSituation(std::make_shared<const Situation>(id, 0, QStringLiteral("s")));
        tests::drainEvents();
        // A second drain follows for work that listeners queue while the first one runs; the
        // combat holder, for one, has to follow the new situation before a test reads it.
        tests::drainEvents();
    }

    // Turns the page through the tab bar, as a user would, and not by setting the page holder.
    // settle() matters because callers read positions and visibility right after the turn.
    void turnTo(int page)
    {
        panel().tabBar()->tabBar()->changeToPage(page);
        settle();
    }

    // A picture at the icon path of the board's global.
    void placeIcon(int index)
    {
        const GlobalList& globals = m_facade->globalRepository()->globals();
        // The index must name a loaded global. An ASSERT inside a void helper leaves only the
        // helper, so on failure the calling test goes on without the icon, with the failure
        // recorded.
        ASSERT_GT(globals.size(), index);
        const QString icon = waitForTask(m_assets->createFile(globals[index]->iconPath()));
        // A white disc of 32 pixels with 4 pixels of transparent room on each side, so the picture
        // has both a shape and a see-through background.
        QImage picture(40, 40, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRect(4, 4, 32, 32));
        // The painter has to be done with the image before the image is read for saving.
        painter.end();
        // The format is named outright, so the result does not depend on the suffix of the icon
        // path.
        ASSERT_TRUE(picture.save(icon, "PNG"));
    }

    // Accepts null, so a failed findChild reads as not shown. isVisible() is also false when a
    // parent is hidden, which means a button counts as shown only while its page and window are.
    static bool shown(QWidget* widget) { return widget != nullptr && widget->isVisible(); }

    // The whole soundboard, its chrome and its board with the wheels' buttons, in a window of the
    // program's minimum size asked for the size, once the preset is selected.
    SoundboardScaffold& showSoundboard(QSize size)
    {
        // The old window goes before the new one is built. The assignment alone would construct
        // the new window first, and two boards would then live on the same fixture holders for a
        // moment.
        m_window.reset();
        m_window = std::make_unique<QWidget>();
        // The minimum has to be set before the resize: Qt then raises a smaller request to the
        // minimum, which is how a request of 306 by 192 ends up at the minimum size.
        m_window->setMinimumSize(DesktopWindow::kMinimumSize);
        m_window->resize(size);
        std::shared_ptr<AppScope> scope = makeScope();
        // The messages are tied to the window, so the scope is completed only after the window
        // exists and before the scaffold reads it.
        scope->provide<ISoundboardMessages>(std::make_shared<SoundboardMessages>(m_window.get()));
        auto* scaffold = new SoundboardScaffold(scope, m_window.get());
        // No layout manages the window, so the scaffold gets its size by hand, taken from the
        // window's real size after the minimum was applied and not from the requested size.
        scaffold->setGeometry(m_window->rect());
        m_window->show();
        tests::drainEvents();
        // The snapshot names the same universe and preset as the state emitted below, so the
        // selection and what is to be restored agree.
        RecoverSnapshot snapshot;
        snapshot.universeId = soundboard::kUniverseId;
        snapshot.presetId = soundboard::kPresetId;
        m_selection.emitState(SelectionManagerSelectedState(m_preset.universe(), m_preset, snapshot));
        tests::drainEvents();
        settle();
        // Read after the selection has been handled, because the board appears with a selected
        // preset. Callers assert that it is not null. The value of an earlier call went with the
        // old window, as did the scaffold reference returned then.
        m_board = scaffold->body();
        return *scaffold;
    }

    // A part of a widget in the window's coordinates.
    QRectF inWindow(const QWidget* widget, const QRectF& rect) const
    {
        // Only the origin is mapped, so fractions in the rectangle survive. The widget must be a
        // descendant of the window, as mapTo() requires.
        return rect.translated(widget->mapTo(m_window.get(), QPoint(0, 0)));
    }
    QRectF inWindow(const QWidget* widget) const { return inWindow(widget, QRectF(widget->rect())); }
    // A button as it shows, without the shadow that overflows its box.
    QRectF bodyOf(const ButtonBase* button) const { return inWindow(button, button->bodyRect()); }

    // Copied while the fixture is being constructed, thus before the test body can change a
    // switch; TearDown writes it back.
    AppSwitches m_savedSwitches = appSwitches();
};

TEST_F(ControlPanelTest, EveryKeyOfThePanelIsThere)
{
    // Needed for the ambience button looked up further down: a global without an icon file gets a
    // cell but no button.
    placeIcon(0);
    show({ 1280, 800 });
    // The list grows to 28 keys: 5 fixed ones, 16 for the eight directions with two buttons each,
    // 4 inner sound buttons and 3 situations.
    QStringList keys { QStringLiteral("location_and_sound_tab_key"), QStringLiteral("sound_tab_key"),
        QStringLiteral("scene_button_key"), QStringLiteral("edit_mode_button_key"),
        QStringLiteral("volume_mixer_button_key") };
    for (const char* p :
        { "north", "north_east", "east", "south_east", "south", "south_west", "west", "north_west" }) {
        keys << QStringLiteral("local_ambience_button_%1_key").arg(QLatin1String(p))
             << QStringLiteral("sound_button_outer_%1_key").arg(QLatin1String(p));
    }
    for (const char* p : { "north", "east", "south", "west" }) {
        keys << QStringLiteral("sound_button_inner_%1_key").arg(QLatin1String(p));
    }
    for (const char* s : { "relaxed", "action", "suspense" }) {
        keys << QStringLiteral("situation_button_%1_key").arg(QLatin1String(s));
    }
    for (const QString& key : keys) {
        // EXPECT and not ASSERT, with the key in the message, so one run names each missing key.
        EXPECT_NE(panel().findChild<QWidget*>(key), nullptr) << key.toStdString();
    }
    // The grid of globals is looked up once the sheet is open, and from the window instead of the
    // panel, so the lookup does not depend on where the sheet is attached.
    panel().bottomSheet()->sheet()->showBottomSheet();
    settle();
    for (const char* key : { "global_ambiences_icon_0_key", "global_ambiences_button_0_key" }) {
        EXPECT_NE(m_window->findChild<QWidget*>(QString::fromLatin1(key)), nullptr) << key;
    }
    // The cancel button has to be visible and not merely exist, as its visibility is what edit
    // mode changes.
    toggleEditMode();
    EXPECT_TRUE(shown(page(0).findChild<QWidget*>(QStringLiteral("cancel_edit_mode_button_key"))));
    // The panel fills the area the body leaves for it, below the transport bar.
    EXPECT_EQ(panel().parentWidget(), m_board->controlPanelArea());
    EXPECT_EQ(panel().geometry(), m_board->controlPanelArea()->rect());
    EXPECT_GT(panel().height(), 400);
}

// Pins the boundary by width: 374 is small and 375 is standard, although the narrower window is
// the taller one. The third case repeats the small window with the flag set, which has to win over
// the width.
TEST_F(ControlPanelTest, SmallOrStandardByWindowAndTheForceFlag)
{
    struct Case {
        QSize window;
        bool force;
        bool small;
    };
    for (const Case& c : { Case { { 374, 900 }, false, true }, Case { { 375, 700 }, false, false },
             Case { { 374, 900 }, true, false } }) {
        // Set before show(), so the board is built with the flag already in force.
        appSwitches().forceStandardLayout = c.force;
        show(c.window);
        for (int index : { 0, 1 }) {
            EXPECT_EQ(page(index).isSmall(), c.small) << c.window.width() << 'x' << c.window.height();
            // The wheel page sits in the layout that shows.
            EXPECT_EQ(page(index).findChild<SoundboardControlWheelView*>()->parentWidget(), &page(index));
        }
        // The layouts differ in the room between the two sliders.
        const SoundboardComponents& components = panel().components();
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1. With a slider
        // from row 100 to 139 and the next one starting at 142, the gap is 142 - 139 - 1 = 2.
        EXPECT_EQ(components.moodSliderView->geometry().top()
                - components.intensitySliderView->geometry().bottom() - 1,
            c.small ? 2 : 20);
        EXPECT_EQ(components.intensitySliderView->parentWidget(), &page(0));
    }
}

TEST_F(ControlPanelTest, CornersThroughARoundOfEditing)
{
    show({ 1280, 800 });
    SoundboardControlPanelLayoutView& corners = page(0);
    // Checks the five corner parts together, so each step also proves that the parts it does not
    // mention are hidden. The order of the flags is mixer, cancel, edit, save, gap.
    const auto expectCorners = [&](bool mixer, bool cancel, bool edit, bool save, bool gap) {
        EXPECT_EQ(shown(corners.volumeMixerButton()), mixer);
        EXPECT_EQ(shown(corners.cancelButton()), cancel);
        EXPECT_EQ(shown(corners.editButton()), edit);
        EXPECT_EQ(shown(corners.saveButton()), save);
        EXPECT_EQ(shown(corners.saveGap()), gap);
    };
    expectCorners(true, false, true, false, false);
    EXPECT_EQ(corners.editButton()->objectName(), QStringLiteral("edit_mode_button_key"));

    press(*corners.editButton());
    EXPECT_EQ(added(QStringLiteral("EditModeBloc:EditModeSet")), 1);
    ASSERT_TRUE(m_editModeBloc->state().isEditMode);
    // Nothing has been changed yet, so there is nothing to save: a gap of fixed width takes the
    // place of the save button and keeps the corner from shifting when the button appears.
    expectCorners(false, true, false, false, true);
    EXPECT_EQ(corners.saveGap()->width(), 48);

    // Removing a slot makes the edited preset differ from the old one, which swaps the gap for the
    // save button.
    m_editModeBloc->add(EditModeSlotRemoved(PanelType::main, 1));
    tests::drainEvents();
    expectCorners(false, true, false, true, false);
    press(*corners.saveButton());
    EXPECT_EQ(added(QStringLiteral("EditModeBloc:EditModeSavePressed")), 1);

    // Leaving with unsaved changes asks first.
    m_dialogs.quitAnswer = true;
    press(*corners.cancelButton());
    // The counts run from the start of the test: one event for entering edit mode and one for
    // leaving it.
    EXPECT_EQ(added(QStringLiteral("EditModeBloc:EditModeSet")), 2);
    EXPECT_EQ(m_dialogs.quitDialogs, 1);
    expectCorners(true, false, true, false, false);
}

// Both layouts must open the mixer, which the exit button proves, while the usage report is
// expected from the wide window alone.
TEST_F(ControlPanelTest, MixerOpensTheVolumeControlAndReportsOnlyFromTheStandardLayout)
{
    for (const auto& [window, reports] :
        { std::pair { QSize(1280, 800), 1 }, std::pair { QSize(374, 900), 0 } }) {
        // Without clearing, the report of the first window would still be counted for the second,
        // where 0 is expected.
        m_usage->record.clear();
        show(window);
        press(*page(0).volumeMixerButton());
        EXPECT_EQ(m_usage->record.count(QStringLiteral("VolumeControl")), reports) << window.width();
        EXPECT_NE(m_window->findChild<QWidget*>(QStringLiteral("exit_volume_mixer_button_key")), nullptr);
    }
}

// Walks the combat holder and the two-part switch through their states in one sequence. Switch
// state -1 means no half is lit, 0 the win half and 1 the lose half. Each step starts from the
// state the previous one left, so the order of the blocks matters.
TEST_F(ControlPanelTest, CombatShownWhileCombatAndTapsNeedACode)
{
    show({ 1280, 800 });
    SoundboardControlPanelLayoutView& corners = page(0);
    // Settles before it reads, so a change of situation or a tap has taken full effect by the time
    // the answer is used.
    const auto visible = [&] {
        settle();
        return corners.combatTransistor()->isShowChild();
    };
    EXPECT_FALSE(visible());

    setSituation(SituationId::combat);
    EXPECT_TRUE(std::holds_alternative<CombatPlayable>(holders().combat().state()));
    EXPECT_TRUE(visible());

    // Nothing to send: no preset, no special, a special without code. The half that plays
    // nothing does not stay lit.
    const auto win = [&] { press(*corners.combatButton()->winHalf()); };
    m_presets.emitState(PresetInitialState());
    tests::drainEvents();
    win();
    EXPECT_EQ(panel().combatSwitch().state(), -1);
    selectPreset(presetWith({}));
    win();
    EXPECT_EQ(panel().combatSwitch().state(), -1);
    selectPreset(presetWith({ std::make_shared<const SpecialConfig>(QString(), SpecialType::winCombat) }));
    win();
    // Three taps and no event: the missing code is noticed before anything reaches the combat
    // holder, which is why its state is still playable below.
    EXPECT_EQ(added(QStringLiteral("CombatBloc:CombatButtonTapped")), 0);
    EXPECT_EQ(panel().combatSwitch().state(), -1);
    EXPECT_TRUE(std::holds_alternative<CombatPlayable>(holders().combat().state()));

    // A preset with a lose music only: while it plays, the win half without music leaves the
    // lose half lit; the lose music goes on.
    selectPreset(presetWith(
        { std::make_shared<const SpecialConfig>(QStringLiteral("MUS-DEFEAT"), SpecialType::loseCombat) }));
    press(*corners.combatButton()->loseHalf());
    EXPECT_EQ(panel().combatSwitch().state(), 1);
    win();
    // Still 1, from the lose tap alone; the win tap sent nothing and so could not disturb the
    // music that is playing.
    EXPECT_EQ(added(QStringLiteral("CombatBloc:CombatButtonTapped")), 1);
    EXPECT_EQ(panel().combatSwitch().state(), 1);
    ASSERT_TRUE(std::holds_alternative<CombatPlaying>(holders().combat().state()));
    EXPECT_EQ(std::get<CombatPlaying>(holders().combat().state()).musicAliasProductionCode,
        QStringLiteral("MUS-DEFEAT"));
    press(*corners.combatButton()->loseHalf());
    EXPECT_TRUE(std::holds_alternative<CombatStop>(holders().combat().state()));
    EXPECT_EQ(panel().combatSwitch().state(), -1);

    // Both halves carry the same code, so the playing music cannot tell which half was pressed.
    // The lit half has to follow the tap.
    selectPreset(presetWith(
        { std::make_shared<const SpecialConfig>(QStringLiteral("MUS-VICTORY"), SpecialType::winCombat),
            std::make_shared<const SpecialConfig>(QStringLiteral("MUS-VICTORY"), SpecialType::loseCombat) }));
    press(*corners.combatButton()->loseHalf());
    // The count so far: the first lose tap, the one that stopped it, and this one with the new
    // preset. The win taps without music added none.
    EXPECT_EQ(added(QStringLiteral("CombatBloc:CombatButtonTapped")), 3);
    EXPECT_EQ(panel().combatSwitch().state(), 1);
    EXPECT_TRUE(std::holds_alternative<CombatPlaying>(holders().combat().state()));
    EXPECT_TRUE(visible());

    // Tapping the playing music again stops it: the switch goes back to no half.
    press(*corners.combatButton()->loseHalf());
    EXPECT_TRUE(std::holds_alternative<CombatStop>(holders().combat().state()));
    EXPECT_EQ(panel().combatSwitch().state(), -1);
    EXPECT_TRUE(visible());

    win();
    EXPECT_EQ(panel().combatSwitch().state(), 0);
    // Leaves the combat situation while the win music is on. The holder turns unplayable, the
    // switch goes dark and the controls hide, all without a tap.
    setSituation(SituationId::relaxed);
    EXPECT_TRUE(std::holds_alternative<CombatUnPlayable>(holders().combat().state()));
    EXPECT_EQ(panel().combatSwitch().state(), -1);
    EXPECT_FALSE(visible());
}

// The first title comes from the selected preset and the second from the edited one while edit
// mode is on. A missing edited preset gives the default sounds title, whereas an edited name that
// is empty is shown as empty.
TEST_F(ControlPanelTest, TitlesFollowThePresetAndTheEditedPreset)
{
    struct Case {
        const char* name;
        QString locsit;
        // No value means the case runs outside edit mode; an empty value means edit mode with a
        // name that was cleared. The two give different titles, so a plain string would not do.
        std::optional<QString> soundPanel;
        QString first;
        QString second;
    };
    for (const Case& c : {
             Case {
                 "unnamed", QString(), std::nullopt, QStringLiteral("Locations"), QStringLiteral("Sounds") },
             Case { "named", QStringLiteral("Dungeon"), QStringLiteral("Bangs"), QStringLiteral("Dungeon"),
                 QStringLiteral("Bangs") },
             Case { "empty sounds name", QString(), QString(), QStringLiteral("Locations"), QString() },
         }) {
        selectPreset(presetWith({}, c.locsit));
        EditModeState state;
        if (c.soundPanel) {
            state.isEditMode = true;
            // Old and new preset are equal, so the state carries no unsaved change. Both are
            // copies of the fixture's preset and not of the one just selected, which keeps the
            // sources of the two titles apart.
            state.oldPreset = state.newPreset = m_preset.copyWith({ .soundPanelName = *c.soundPanel });
        }
        // Any holder of edit-mode states serves the titles.
        m_editMode.emitState(state);
        tests::drainEvents();
        auto scope = std::make_shared<AppScope>();
        scope->provide(std::make_shared<SoundboardAppInputs>(appInputs()));
        scope->provide(std::make_shared<SoundboardScreenInputs>(screenInputs()));
        scope->provide(m_pageView);
        // The bar is built on its own, without a window, after both states were emitted. It
        // therefore has to take its titles from the current states and cannot wait for a later
        // change.
        ControlPanelTabBar bar(scope);
        EXPECT_EQ(bar.firstTitle(), c.first) << c.name;
        EXPECT_EQ(bar.secondTitle()->text(), c.second) << c.name;
    }
}

TEST_F(ControlPanelTest, SoundsTitleEditableOnlyInEditModeOnTheSoundsPageOneEventPerKey)
{
    show({ 1280, 800 });
    EditableExtendedText* title = panel().tabBar()->secondTitle();
    struct Case {
        bool editMode;
        int page;
        bool icon;
    };
    // The order lets one toggle serve three cases: the first runs outside edit mode, the second
    // switches it on, and the third keeps it and turns to the sounds page. The editing below
    // relies on the state the last case leaves.
    for (const Case& c : { Case { false, 1, false }, Case { true, 0, false }, Case { true, 1, true } }) {
        if (m_editModeBloc->state().isEditMode != c.editMode) {
            toggleEditMode();
        }
        turnTo(c.page);
        EXPECT_EQ(title->showsIcon(), c.icon) << c.editMode << ' ' << c.page;
    }

    title->setEdit(true);
    // With the old title selected, the first key replaces it instead of adding to it.
    title->field()->selectAll();
    QTest::keyClicks(title->field(), QStringLiteral("Boom"));
    tests::drainEvents();
    // One event for each key: B, Bo, Boo and Boom are each sent, without waiting for the field to
    // lose focus.
    EXPECT_EQ(added(QStringLiteral("EditModeBloc:EditModeSoundPanelRenamed")), 4);
    EXPECT_EQ(m_editModeBloc->state().newPreset->data().soundPanelName(), QStringLiteral("Boom"));
    // Each event brings back a new state while typing goes on. The field must keep the typed text
    // and not be reset by a state that lags behind.
    EXPECT_EQ(title->field()->text(), QStringLiteral("Boom"));
}

TEST_F(ControlPanelTest, SoundsTitleLooksAndLeansLikeATabLabel)
{
    constexpr int kWidth = 1280;
    show({ kWidth, 800 });
    ControlPanelTabBar& bar = *panel().tabBar();
    EditableExtendedText* title = bar.secondTitle();
    ASSERT_EQ(title->text(), QStringLiteral("Sounds"));
    // Positions are compared in window coordinates, because the label and the icon have parents of
    // their own and their local positions cannot be set against the window's middle.
    const auto shownRect
        = [&](QWidget* part) { return QRect(part->mapTo(m_window.get(), QPoint(0, 0)), part->size()); };
    const TabBarSizes sizes = bar.tabBar()->sizes();
    const auto expectTabLook = [&](const QColor& colour, const char* where) {
        const QFont font = title->label()->font();
        EXPECT_EQ(font.weight(), QFont::Bold) << where;
        // The sizes hold a fractional font size while QFont stores whole pixels, so the expected
        // value is cut the same way.
        EXPECT_EQ(font.pixelSize(), static_cast<int>(sizes.fontSize)) << where;
        EXPECT_EQ(title->label()->palette().color(QPalette::WindowText), colour) << where;
    };

    // Locations current: the title stands at the start of the right margin, in the others' colour.
    const QRect inMargin = shownRect(title->label());
    EXPECT_TRUE(title->label()->isVisible());
    // The side margin is measured from the right edge: with a margin of 200 the title would start
    // at 1280 - 200 = 1080.
    EXPECT_NEAR(inMargin.left(), kWidth - sizes.sideMargin, 1);
    EXPECT_LE(inMargin.right(), kWidth);
    expectTabLook(MainColors::light1, "locations");

    // Sounds current: centred like the locations title was, in the current tab's colour.
    turnTo(1);
    EXPECT_NEAR(shownRect(title->label()).center().x(), kWidth / 2, 2);
    expectTabLook(MainColors::ultraLight, "sounds");

    // In edit mode the pencil and the title are centred together.
    toggleEditMode();
    ASSERT_TRUE(title->showsIcon());
    const QRect row = shownRect(title->editIcon()).united(shownRect(title->label()));
    EXPECT_NEAR(row.center().x(), kWidth / 2, 2);
    // Passes as long as the icon's last column does not go past the label's first: 630 against 630
    // passes, 631 against 630 fails.
    EXPECT_LT(shownRect(title->editIcon()).right(), shownRect(title->label()).left() + 1);
}

// Separates the two effects of a drag: moving sends volume changes to the holder at once, while
// the stored snapshot is written on release.
TEST_F(ControlPanelTest, SoundsVolumeDragSendsAndReleaseRecords)
{
    show({ 1280, 800 });
    turnTo(1);
    SRSlider* slider = panel().components().soundsVolumeSliderView->findChild<SRSlider*>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(panel().components().soundsVolumeSliderView->parentWidget(), &page(1));
    const QRectF track = slider->trackRect();
    // Turns a share of the track into a point on the slider. On a track that starts at 10 and is
    // 200 wide, 0.5 gives x = 110, at the track's middle height.
    const auto at = [&](double fraction) {
        return QPointF(track.left() + fraction * track.width(), track.center().y()).toPoint();
    };
    // Builds the events the way Qt delivers them: a move names no button but reports the left one
    // as held, and a release names the left button but reports none as held. A slider that reads
    // either value then sees a real drag.
    const auto mouse = [this, slider](QEvent::Type type, QPointF position) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, slider->mapToGlobal(position), button, held, Qt::NoModifier);
        QApplication::sendEvent(slider, &event);
        // The volume holder applies each change on the engine's clock.
        advance(std::chrono::milliseconds(100));
    };
    mouse(QEvent::MouseButtonPress, at(0.2));
    mouse(QEvent::MouseMove, at(0.5));
    EXPECT_GE(added(QStringLiteral("VolumeControlsBloc:VolumeControlsSoundVolumeChanged")), 1);
    // Still the default after press and move, which shows that dragging alone stores nothing.
    EXPECT_DOUBLE_EQ(storedSnapshot().soundVolume, RecoverSnapshot().soundVolume);
    mouse(QEvent::MouseButtonRelease, at(0.5));
    // Wide tolerance, since the position was rounded to whole pixels. The two checks below compare
    // with the slider's own value instead and can be strict.
    EXPECT_NEAR(slider->value(), 0.5, 0.05);
    EXPECT_NEAR(storedSnapshot().soundVolume, slider->value(), 1e-9);
    EXPECT_NEAR(holders().volumeControls().state().soundVolume, slider->value(), 1e-9);
}

TEST_F(ControlPanelTest, EditModeDimsThePlayingControlsWhileTabsAndPagesWork)
{
    show({ 1280, 800 });
    int reports = 0;
    // Counts page changes from here on, so a tap that turned the page twice would show up even if
    // it ended on the right page.
    const BlocBase::Subscription counting = m_pageView->listen([&reports](int) { ++reports; });
    toggleEditMode();

    const SoundboardComponents& components = panel().components();
    // The six parts that must go inert: both mood sliders, the sounds volume slider, combat, the
    // scene button and the bottom bar.
    for (QWidget* dimmed : { components.intensitySliderView.data(), components.moodSliderView.data(),
             components.soundsVolumeSliderView.data(), static_cast<QWidget*>(page(0).combatMock()),
             static_cast<QWidget*>(page(0).sceneMock()),
             static_cast<QWidget*>(panel().bottomSheet()->mock()) }) {
        // Gives null when the part is not wrapped in an IgnoreMock, and the assertion then stops
        // the test before the pointer is used.
        auto* mock = qobject_cast<IgnoreMock*>(dimmed);
        ASSERT_NE(mock, nullptr);
        EXPECT_TRUE(mock->isActive()) << mock->child()->objectName().toStdString();
    }
    // The scene list takes no press; the bottom bar opens no sheet.
    press(*page(0).sceneButton());
    EXPECT_TRUE(m_usage->record.filter(QStringLiteral("ScenesList")).isEmpty());
    CustomBottomSheet* sheet = panel().bottomSheet()->sheet();
    clickAt(*sheet, sheet->rect().center());
    EXPECT_EQ(sheet->openSheet(), nullptr);

    // A tap on the second title, where it shows at the strip's edge, turns the page, once.
    MyTabBar* bar = panel().tabBar()->tabBar();
    const auto title = [bar](int index) {
        // A title's rectangle may reach past the bar's edge, so it is clipped before its centre is
        // taken. A title from 1100 to 1500 in a bar 1280 wide has its centre at 1300, outside the
        // bar; clipped, the centre is 1190 and can be clicked.
        return bar->tabRect(index).intersected(QRectF(bar->rect())).center().toPoint();
    };
    clickAt(*bar, title(1));
    settle();
    EXPECT_EQ(m_pageView->state(), 1);
    EXPECT_EQ(reports, 1);
    clickAt(*bar, title(0));
    settle();
    EXPECT_EQ(m_pageView->state(), 0);
    EXPECT_EQ(reports, 2);

    // Back out of edit mode the same press must work again. This also shows that the earlier empty
    // record was due to edit mode and not to a press that missed.
    toggleEditMode();
    press(*page(0).sceneButton());
    EXPECT_EQ(m_usage->record.filter(QStringLiteral("ScenesList")).size(), 1);
}

TEST_F(ControlPanelTest, SceneButtonReportsAndOpensTheSceneList)
{
    auto presetData = std::make_shared<DbPresetDataDataprovider>();
    auto scenes = std::make_shared<SceneBloc>(*m_presetBloc, std::make_shared<SceneRepository>(presetData));
    auto config = std::make_shared<SceneDetailsConfig>(m_storage);
    // The configuration loads in the background; waiting here means the scene list opens with its
    // settings present.
    waitForTask(config->loaded());
    // Offers what the scene list needs on top of the usual scope. It has to be set before show(),
    // which builds the board with it.
    m_extraScope = [&](AppScope& scope) {
        scope.provide(borrowed(*m_presetBloc));
        scope.provide(scenes);
        scope.provide(config);
        scope.provide<Bloc<SelectionManagerEvents, SelectionManagerStates>>(borrowed(m_selectionStandIn));
        scope.provide<ILocationAssetMetadataRepository>(m_facade->locationRepository());
        scope.provide<ISituationRepository>(std::static_pointer_cast<ISituationRepository>(m_situations));
        scope.provide<ITimeoutScheduler>(borrowed<ITimeoutScheduler>(m_timers));
    };
    show({ 1280, 800 });
    press(*page(0).sceneButton());
    settle();
    EXPECT_EQ(m_usage->record.filter(QStringLiteral("ScenesList")).size(), 1);
    EXPECT_NE(m_window->findChild<QWidget*>(QString::fromLatin1(SceneListEditor::kExitButtonKey)), nullptr);
    // The editor goes before the holders it reads.
    m_window.reset();
    // Closed after the window is gone, so no widget of the editor is left listening to the scene
    // holder.
    scenes->close();
}

TEST_F(ControlPanelTest, ABoardGoneBeforeItsSoundsPageShowedReportsNothing)
{
    // Starts collecting before the board is built, so reports from its construction and its
    // destruction are both caught.
    tests::ReportedErrors errors;
    show({ 1280, 800 });
    m_window.reset();
    // Runs what the board had queued before it was destroyed; a late callback into the dead board
    // would report here. No settle() comes before the reset, since that would let the work finish
    // early.
    tests::drainEvents();
    // Only reports with this text fail the test; the failure message prints whatever was reported.
    EXPECT_TRUE(errors.texts().filter(QStringLiteral("Not mounted")).isEmpty())
        << errors.texts().join('\n').toStdString();
}

TEST_F(ControlPanelTest, ABoardMadeAgainOpensAtThePageTheHolderKeeps)
{
    show({ 1280, 800 });
    turnTo(1);
    ASSERT_EQ(m_pageView->state(), 1);
    // Builds a second board while the page holder still says 1. The new page view and tab bar must
    // start from that value instead of their first page.
    show({ 1280, 800 });
    EXPECT_EQ(panel().pageView()->pageView()->currentPage(), 1);
    EXPECT_EQ(panel().tabBar()->tabBar()->currentIndex(), 1);
    // The index alone does not prove what is seen: the page must also stand at the left edge of
    // the view. The same is checked for the first page after turning back.
    EXPECT_EQ(panel().pageView()->soundsPage()->geometry().left(), 0);
    turnTo(0);
    EXPECT_EQ(m_pageView->state(), 0);
    EXPECT_EQ(panel().pageView()->locationsPage()->geometry().left(), 0);
}

// The globals of the installed board, with one of another universe put first.
class MixedUniverseGlobals : public GlobalAssetMetadataRepository {
public:
    using GlobalAssetMetadataRepository::GlobalAssetMetadataRepository;
    // Readers of the repository get the list a test has put together. Loading still fills the base
    // class's own list, which tests reach with a qualified call and copy from; m_list stays as it
    // is until a test changes it.
    const GlobalList& globals() const override { return m_list; }
    GlobalList m_list;
};

TEST_F(ControlPanelTest, GridLeavesOtherUniversesEmptyAndTapsSwitchGlobals)
{
    auto globals = std::make_shared<MixedUniverseGlobals>(
        std::make_shared<DbGlobalAssetDataProvider>(db()), m_aliases);
    waitForTask(globals->loadGlobals(QStringLiteral("Land")));
    // Taken as a copy, because the next load replaces the base list with the globals of the other
    // universe.
    GlobalList land = globals->GlobalAssetMetadataRepository::globals();
    waitForTask(globals->loadGlobals(installed::kUniverse));
    GlobalList sea = globals->GlobalAssetMetadataRepository::globals();
    ASSERT_EQ(land.size(), 1);
    ASSERT_EQ(sea.size(), 1);
    globals->m_list = { land.front(), sea.front() };
    // The icon of the sea's global; the land's has none either way.
    const QString icon = waitForTask(m_assets->createFile(sea.front()->iconPath()));
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(icon, "PNG"));

    show({ 1280, 800 });
    // A scope on top of the panel's: the mixed repository takes the place of the board's own for
    // this grid, while the other holders, the selection among them, are still found in the panel's
    // scope.
    auto scope = std::make_shared<AppScope>(panel().scope());
    scope->provide<IGlobalAssetMetadataRepository>(globals);
    // In the 1280 by 800 window, whose height the cells' aspect rule reads.
    auto* grid = new GlobalAmbienceIconsView(scope, m_window.get());
    grid->setGeometry(0, 0, 600, grid->heightForWidth(600));
    // A child added to a window that is already visible stays hidden until it is shown, and a
    // hidden grid would take no clicks.
    grid->show();
    tests::drainEvents();

    ASSERT_EQ(grid->cells().size(), 2U);
    EXPECT_EQ(grid->cells()[0]->objectName(), QStringLiteral("global_ambiences_icon_0_key"));
    // The global of the other universe keeps cell 0 but gets no button there, so the indices of
    // cells and globals stay the same.
    EXPECT_EQ(grid->buttonAt(0), nullptr);
    EXPECT_EQ(grid->cells()[1]->objectName(), QStringLiteral("global_ambiences_icon_1_key"));
    ASSERT_NE(grid->buttonAt(1), nullptr);
    ButtonBase* button = grid->buttonAt(1)->button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), QStringLiteral("global_ambiences_button_1_key"));
    // Two columns share the width of 600, so the second cell starts at 300.
    EXPECT_EQ(grid->cells()[1]->geometry().left(), 300);
    // Wider than the screen is high: cells twice as wide as they are high at most.
    EXPECT_DOUBLE_EQ(grid->cellAspectRatio(600), 1);
    // The window is 800 high: a width of 600 stays below that and gives square cells, while 1600
    // goes beyond it and gives wider ones.
    EXPECT_DOUBLE_EQ(grid->cellAspectRatio(1600), 2);

    QTest::mouseClick(button, Qt::LeftButton, {}, button->bodyRect().center().toPoint());
    tests::drainEvents();
    EXPECT_EQ(added(QStringLiteral("GlobalSelectionBloc:GlobalSelectionGlobalSelected")), 1);
    ASSERT_NE(grid->buttonAt(1), nullptr);
    EXPECT_TRUE(grid->buttonAt(1)->isSelected());
    // Fetched again after the tap and not reused, since a change of the selection may rebuild what
    // the cell holds.
    button = grid->buttonAt(1)->button();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->bodyRect().center().toPoint());
    tests::drainEvents();
    EXPECT_EQ(added(QStringLiteral("GlobalSelectionBloc:GlobalSelectionGlobalUnselected")), 1);

    // Closed, the selection takes no taps.
    holders().globalSelection().close();
    button = grid->buttonAt(1)->button();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->bodyRect().center().toPoint());
    tests::drainEvents();
    // Still 1, from the first tap. The global was unselected again before the holder closed, so an
    // accepted third tap would have made it 2.
    EXPECT_EQ(added(QStringLiteral("GlobalSelectionBloc:GlobalSelectionGlobalSelected")), 1);
}

// A sheet without a global of the board's universe says what belongs in it and how it gets
// there, whole in the sheet's room; the cell of another universe's global keeps its place. With a
// global of the universe the note is gone.
TEST_F(ControlPanelTest, AnEmptySheetSaysWhereGlobalAmbiencesComeFrom)
{
    auto globals = std::make_shared<MixedUniverseGlobals>(
        std::make_shared<DbGlobalAssetDataProvider>(db()), m_aliases);
    waitForTask(globals->loadGlobals(QStringLiteral("Land")));
    // Only the global of the other universe is offered, so the list is not empty, yet it holds
    // nothing the board can play.
    globals->m_list = globals->GlobalAssetMetadataRepository::globals();
    ASSERT_EQ(globals->m_list.size(), 1);
    // Captures the shared pointer by value, so the repository lives as long as the callback. Later
    // changes to its list are seen by each board built after them.
    m_extraScope = [globals](AppScope& scope) { scope.provide<IGlobalAssetMetadataRepository>(globals); };
    for (const QSize window : { QSize(1280, 800), DesktopWindow::kMinimumSize }) {
        SCOPED_TRACE(window.width());
        show(window);
        panel().bottomSheet()->sheet()->showBottomSheet();
        settle();
        auto* scroller = m_window->findChild<QScrollArea*>(QStringLiteral("global_ambience_icons_scroller"));
        auto* grid = m_window->findChild<GlobalAmbienceIconsView*>(QStringLiteral("globalAmbienceIconsView"));
        ASSERT_NE(scroller, nullptr);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->cells().size(), 1U);
        EXPECT_EQ(grid->buttonAt(0), nullptr);
        ASSERT_NE(grid->emptyNote(), nullptr);
        EXPECT_TRUE(grid->emptyNote()->isVisible());
        EXPECT_EQ(grid->emptyNote()->text(), QString::fromLatin1(GlobalAmbienceIconsView::kEmptyText));
        // The note's place is taken relative to the scroll area's viewport, because being visible
        // to Qt does not mean that it lies inside the part that shows.
        const QRect note(
            grid->emptyNote()->mapTo(scroller->viewport(), QPoint(0, 0)), grid->emptyNote()->size());
        EXPECT_TRUE(scroller->viewport()->rect().contains(note)) << note.height();
        // The text wraps, so it needs a certain height for its width. A lower label would cut off
        // lines even while its box lies inside the viewport.
        EXPECT_GE(note.height(), grid->emptyNote()->heightForWidth(note.width()));
        QImage image(window, QImage::Format_ARGB32_Premultiplied);
        image.fill(MainColors::dark);
        m_window->render(&image);
        tests::saveToGallery(image,
            QStringLiteral("control_panel_sheet_empty_%1x%2").arg(window.width()).arg(window.height()));
    }

    // The grid is made anew for each opening; with a global of the universe it shows no note.
    waitForTask(globals->loadGlobals(installed::kUniverse));
    const GlobalList sea = globals->GlobalAssetMetadataRepository::globals();
    ASSERT_EQ(sea.size(), 1);
    // Added behind the other universe's global, so the playable one has index 1, which is the
    // button checked at the end.
    globals->m_list.push_back(sea.front());
    show({ 1280, 800 });
    panel().bottomSheet()->sheet()->showBottomSheet();
    settle();
    auto* grid = m_window->findChild<GlobalAmbienceIconsView*>(QStringLiteral("globalAmbienceIconsView"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->emptyNote(), nullptr);
    EXPECT_NE(grid->buttonAt(1), nullptr);
}

TEST_F(ControlPanelTest, WithoutItsIconFileAGlobalShowsNoButton)
{
    show({ 1280, 800 });
    auto globals = std::make_shared<MixedUniverseGlobals>(
        std::make_shared<DbGlobalAssetDataProvider>(db()), m_aliases);
    waitForTask(globals->loadGlobals(installed::kUniverse));
    globals->m_list = globals->GlobalAssetMetadataRepository::globals();
    auto scope = std::make_shared<AppScope>(panel().scope());
    scope->provide<IGlobalAssetMetadataRepository>(globals);
    // Built without a parent and never shown: the test only asks which parts the grid creates, and
    // a plain resize is enough for that.
    GlobalAmbienceIconsView grid(scope);
    grid.resize(600, 300);
    tests::drainEvents();
    // The cell does get its ambience widget, as the global belongs to the board's universe; only
    // the button inside it is absent. For a global of another universe this widget itself is null.
    ASSERT_NE(grid.buttonAt(0), nullptr);
    // No icon file was placed.
    EXPECT_EQ(grid.buttonAt(0)->button(), nullptr);
}

// The sheet's room is lower than a row the cells' aspect rule asks for in wide windows: one row of
// globals shows whole there, with nothing to scroll, and grows again with a taller window.
TEST_F(ControlPanelTest, ASheetShowsItsOneRowWholeWithoutScrolling)
{
    placeIcon(0);
    for (const QSize window :
        { QSize(1280, 800), QSize(2560, 1440), QSize(1280, 600), QSize(768, 1024), QSize(374, 900) }) {
        SCOPED_TRACE(window.width());
        show(window);
        panel().bottomSheet()->sheet()->showBottomSheet();
        settle();
        auto* scroller = m_window->findChild<QScrollArea*>(QStringLiteral("global_ambience_icons_scroller"));
        ASSERT_NE(scroller, nullptr);
        auto* grid = m_window->findChild<GlobalAmbienceIconsView*>(QStringLiteral("globalAmbienceIconsView"));
        ASSERT_NE(grid, nullptr);
        // A maximum of 0 means the content is no higher than the viewport, so there is nothing to
        // scroll even by wheel or keyboard. The hidden bar alone would not prove that.
        EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0);
        EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
        ASSERT_NE(grid->buttonAt(0), nullptr);
        const QWidget* cell = grid->cells().front();
        const QRect shown(cell->mapTo(scroller->viewport(), QPoint(0, 0)), cell->size());
        EXPECT_TRUE(scroller->viewport()->rect().contains(shown)) << shown.height();
        // The cell is as high as the aspect rule asks, or as the room.
        const double ruled = (grid->width() / 2.0) / grid->cellAspectRatio(grid->width());
        EXPECT_NEAR(cell->height(), std::min(ruled, double(scroller->viewport()->height())), 1);
    }
    // A taller window gives the open sheet more room, and the row takes it.
    show({ 1280, 800 });
    panel().bottomSheet()->sheet()->showBottomSheet();
    settle();
    auto* scroller = m_window->findChild<QScrollArea*>(QStringLiteral("global_ambience_icons_scroller"));
    ASSERT_NE(scroller, nullptr);
    // Kept as a number, because the same viewport is measured again after the window has grown.
    const int before = scroller->viewport()->height();
    m_window->resize(1280, 1000);
    // The board is sized by hand along with the window, so the test does not depend on a layout to
    // pass the new height on.
    m_board->setGeometry(0, 0, 1280, 1000);
    settle();
    EXPECT_GT(scroller->viewport()->height(), before);
    EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0);
    auto* grid = m_window->findChild<GlobalAmbienceIconsView*>(QStringLiteral("globalAmbienceIconsView"));
    EXPECT_NEAR(grid->cells().front()->height(), scroller->viewport()->height(), 1);
}

TEST_F(ControlPanelTest, IndicatorDotPaintedInTheSkinlessColour)
{
    show({ 1280, 800 });
    VolumeIndicatorOverlay* indicator = page(0).volumeIndicator();
    ASSERT_NE(indicator, nullptr);
    const QImage image = indicator->grab().toImage();
    const QPointF dot = indicator->dotCenter();
    // The value reads as alpha, red, green, blue: opaque, with red 7F, green 7B and blue FF. The
    // tolerance of 8 leaves room for rounding in the painted pixel.
    EXPECT_TRUE(tests::colorNear(tests::pixelAt(image, dot), QColor::fromRgba(0xFF7F7BFF), 8));
}

// Every location button hears a tap's change of the selection; only the slice it selects and the
// one it leaves change their face, and only their part of the wheel is repainted.
TEST_F(ControlPanelTest, ATapRepaintsOnlyTheSlicesWhoseFaceChanges)
{
    show({ 1280, 800 });
    const QList<SoundboardLocalButton*> buttons = panel().findChildren<SoundboardLocalButton*>();
    ASSERT_GE(buttons.size(), 8);
    auto* wheel = buttons[0]->parentWidget()->parentWidget();
    // Aims inside the slice and not at the middle of the button. The point lies halfway through
    // the sector's angle, at 0.4 of the button's width from its centre, a little inside the outer
    // edge at 0.5. In a button 200 wide that is 80 pixels from the centre.
    const auto tap = [&](SoundboardLocalButton* button) {
        const SectorDirectionInfo& sector = button->sector();
        const double angle = sector.startAngle + sector.sweepAngle / 2;
        const QPointF onSlice = QRectF(button->rect()).center()
            + QPointF(std::cos(angle), std::sin(angle)) * button->width() * 0.4;
        clickAt(*button, onSlice.toPoint());
    };
    // Gathers the regions of the paint events sent to the watched widget. It returns false so that
    // the widget still paints as usual.
    struct Painted : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                region += static_cast<QPaintEvent*>(event)->region();
            }
            return false;
        }
    } painted;
    // The first selection is made before the filter is installed, so its repaint is not counted.
    // The second tap then changes exactly two faces: the one it leaves and the one it selects.
    tap(buttons[0]);
    ASSERT_TRUE(buttons[0]->look().selected);
    wheel->installEventFilter(&painted);
    tap(buttons[1]);
    // Taken off right after the tap, so repaints from later steps cannot enlarge the region.
    wheel->removeEventFilter(&painted);
    EXPECT_TRUE(buttons[1]->look().selected);
    EXPECT_FALSE(buttons[0]->look().selected);
    // Without this check a tap that repainted nothing would give an area of 0 and pass the limit
    // below.
    ASSERT_FALSE(painted.region.isEmpty());
    qint64 area = 0;
    // The rectangles of a QRegion do not overlap, so the sum of their areas is the repainted area.
    for (const QRect& rect : painted.region) {
        area += qint64(rect.width()) * rect.height();
    }
    // Two of the eight slices' boxes; all of them would cover the whole ring.
    const double wheelArea = std::pow(std::min(wheel->width(), wheel->height()), 2);
    EXPECT_LT(area, 0.4 * wheelArea);
}

TEST_F(ControlPanelTest, Gallery)
{
    placeIcon(0);
    struct Shot {
        const char* name;
        QSize window;
        int page;
        bool edit;
        bool sheet;
    };
    // Eleven shots in two palettes give 22 pictures. The switch and the palette are changed
    // together, before show(), so the board is built and painted in the same colours.
    for (const bool legacy : { false, true }) {
        appSwitches().useOldColorPalette = legacy;
        MainColors::applyPalette(legacy);
        for (const Shot& shot : {
                 Shot { "locations_1280x800", { 1280, 800 }, 0, false, false },
                 Shot { "sounds_1280x800", { 1280, 800 }, 1, false, false },
                 Shot { "edit_1280x800", { 1280, 800 }, 1, true, false },
                 Shot { "sheet_1280x800", { 1280, 800 }, 0, false, true },
                 Shot { "sheet_374x900", { 374, 900 }, 0, false, true },
                 Shot { "sheet_768x1024", { 768, 1024 }, 0, false, true },
                 Shot { "sheet_2560x1440", { 2560, 1440 }, 0, false, true },
                 Shot { "locations_374x900", { 374, 900 }, 0, false, false },
                 Shot { "sounds_768x1024", { 768, 1024 }, 1, false, false },
                 Shot { "locations_768x1024", { 768, 1024 }, 0, false, false },
                 Shot { "locations_2560x1440", { 2560, 1440 }, 0, false, false },
             }) {
            show(shot.window);
            // Edit mode lives in the fixture and survives the new window, so the shot after the
            // edit one has to switch it off again. The page is set for each shot for the same
            // reason.
            if (m_editModeBloc->state().isEditMode != shot.edit) {
                toggleEditMode();
            }
            turnTo(shot.page);
            if (shot.sheet) {
                panel().bottomSheet()->sheet()->showBottomSheet();
                settle();
            }
            QImage image(shot.window, QImage::Format_ARGB32_Premultiplied);
            // Filled before rendering, so places the window leaves unpainted come out in the
            // board's dark colour and not as leftover memory.
            image.fill(MainColors::dark);
            m_window->render(&image);
            tests::saveToGallery(image,
                QStringLiteral("control_panel_%1%2")
                    .arg(QString::fromLatin1(shot.name), legacy ? QStringLiteral("_legacy") : QString()));
        }
    }
}

// The whole soundboard as a user sees it once a preset is selected, its chrome and its board
// with the wheels' buttons, which need the edit-mode holder the application offers.
TEST_F(ControlPanelTest, GallerySoundboardWithItsBoard)
{
    for (const bool legacy : { false, true }) {
        appSwitches().useOldColorPalette = legacy;
        MainColors::applyPalette(legacy);
        for (const QSize size : { QSize(1280, 800), QSize(768, 1024), QSize(374, 900), QSize(2560, 1440) }) {
            SoundboardScaffold& scaffold = showSoundboard(size);
            ASSERT_NE(scaffold.body(), nullptr);
            // Guards the pictures: a board that came up without its wheels would otherwise go to
            // the gallery unnoticed.
            EXPECT_GE(scaffold.body()->findChildren<SectorButton*>().size(), 12) << "the wheels' buttons";
            // One picture keeps the plain name; the others add size and palette, as in
            // soundboard_board_374x900_legacy, so none overwrites another.
            const bool standard = size == QSize(1280, 800) && !legacy;
            tests::saveToGallery(m_window->grab().toImage(),
                standard ? QStringLiteral("soundboard_board")
                         : QStringLiteral("soundboard_board_%1x%2%3")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(legacy ? QStringLiteral("_legacy") : QString()));
        }
    }
}

// Every wheel label fits its sector whole and stays legible at every window size, on both pages,
// in and out of edit mode, and alike sectors show alike labels (expectWheelLabelsWholeAndAlike).
// The small windows' wheels go to the gallery in both palettes.
TEST_F(ControlPanelTest, WheelLabelsFitWholeAndLegibleAtEveryWindowSize)
{
    for (const bool legacy : { false, true }) {
        appSwitches().useOldColorPalette = legacy;
        MainColors::applyPalette(legacy);
        // The old palette runs only through the two low windows, the ones whose wheels are saved.
        // The other sizes are checked for fit in the current palette alone.
        const QList<QSize> sizes = legacy ? QList<QSize> { QSize(360, 560), QSize(800, 600) }
                                          : QList<QSize> { QSize(360, 560), QSize(800, 600), QSize(374, 900),
                                                QSize(1000, 760), QSize(1000, 1000), QSize(768, 1024) };
        for (const QSize size : sizes) {
            showSoundboard(size);
            for (const bool edit : { false, true }) {
                // The inner loop ends in edit mode, so the next window starts with it on; the
                // comparison switches it off for the first pass.
                if (m_editModeBloc->state().isEditMode != edit) {
                    toggleEditMode();
                }
                for (const int shown : { 0, 1 }) {
                    // The page is turned before the wheel is looked up, so the wheel is measured
                    // on the page that shows.
                    turnTo(shown);
                    const auto* wheel = page(shown).findChild<SoundboardControlWheelView*>();
                    ASSERT_NE(wheel, nullptr);
                    // The text names the case in a failure, for example 800x600 edit.
                    tests::expectWheelLabelsWholeAndAlike(*wheel,
                        QStringLiteral("%1x%2%3")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(edit ? QStringLiteral(" edit") : QString())
                            .toStdString());
                    // True for 360 by 560 and 800 by 600 only. With two pages and two palettes
                    // that makes 8 pictures.
                    if (size.height() < 700 && !edit) {
                        // Cuts the picture to the wheel, in window coordinates, so the labels can
                        // be judged without the rest of the board.
                        const QRect box(wheel->mapTo(m_window.get(), QPoint(0, 0)), wheel->size());
                        tests::saveToGallery(m_window->grab(box).toImage(),
                            QStringLiteral("wheel_labels_%1_%2x%3%4")
                                .arg(shown == 0 ? QStringLiteral("locations") : QStringLiteral("sounds"))
                                .arg(size.width())
                                .arg(size.height())
                                .arg(legacy ? QStringLiteral("_legacy") : QString()));
                    }
                }
            }
        }
    }
}

// The board at every window size from the program's minimum up, among them the low windows in
// which the corners once covered each other and the sliders and the wheel shrank to a sliver (a
// window asked for below the minimum gets the minimum): every control lies whole in the window,
// apart from every other, at a size a game master can use; the wheel's ring keeps clear of the
// corner buttons. Each size goes to the gallery in both palettes.
TEST_F(ControlPanelTest, BoardLayoutFromTheWindowsMinimumUp)
{
    // Keeps the requested size beside the one expected after the minimum is applied. Width and
    // height are raised separately: 1000 by 450 keeps its width and gets the minimum height.
    struct Size {
        QSize asked;
        QSize shown;
    };
    const QSize minimum = DesktopWindow::kMinimumSize;
    const Size sizes[] = {
        { QSize(306, 192), minimum },
        { QSize(1000, 450), QSize(1000, minimum.height()) },
        { QSize(1000, 500), QSize(1000, minimum.height()) },
        { QSize(700, 400), QSize(700, minimum.height()) },
        { QSize(374, 699), QSize(374, 699) },
        { QSize(375, 700), QSize(375, 700) },
        { QSize(1000, 760), QSize(1000, 760) },
        { QSize(1000, 975), QSize(1000, 975) },
        { QSize(768, 1024), QSize(768, 1024) },
    };
    // The least usable sizes in pixels: the shorter side of a control, the shorter side of the
    // wheel and the width of the intensity slider.
    constexpr double kButton = 32;
    constexpr double kWheel = 200;
    constexpr double kSlider = 200;
    for (const bool legacy : { false, true }) {
        appSwitches().useOldColorPalette = legacy;
        MainColors::applyPalette(legacy);
        for (const Size& size : sizes) {
            const std::string name
                = std::to_string(size.asked.width()) + "x" + std::to_string(size.asked.height());
            SoundboardScaffold& scaffold = showSoundboard(size.asked);
            // Stops at once if the window has another size, since each check below measures
            // against the expected one.
            ASSERT_EQ(m_window->size(), size.shown) << name;
            ASSERT_NE(scaffold.body(), nullptr) << name;
            PlaybackControlsView* bar = scaffold.body()->transportBar();
            SoundboardControlPanelLayoutView& locations = page(0);
            const SoundboardComponents& components = *SoundboardComponents::maybeOf(*panel().scope());
            // The order counts, because later checks use positions: 2 is the title, 8 the tabs, 12
            // the intensity slider and 13 the mood slider. New entries belong at the end, or those
            // numbers must change too. Buttons are measured by their body, so a shadow does not
            // count as an overlap.
            std::vector<std::pair<std::string, QRectF>> controls = {
                { "menu", bodyOf(scaffold.menuButton()->body()) },
                { "logo", bodyOf(scaffold.logoButton()->body()) },
                { "title", inWindow(scaffold.title()) },
                { "like", bodyOf(bar->favoriteButton()->body()) },
                { "previous", bodyOf(bar->previousButton()->body()) },
                { "play", inWindow(bar->playButton()) },
                { "next", bodyOf(bar->nextButton()->body()) },
                { "repeat", bodyOf(bar->repeatButton()->body()) },
                { "tabs", inWindow(panel().tabBar()) },
                { "mixer", bodyOf(locations.volumeMixerButton()) },
                { "edit", bodyOf(locations.editButton()) },
                { "scenes", bodyOf(locations.sceneButton()) },
                { "intensity", inWindow(components.intensitySliderView) },
                { "mood", inWindow(components.moodSliderView) },
                { "global ambiences", inWindow(panel().bottomSheet()) },
            };
            const QRectF window(QPointF(0, 0), QSizeF(size.shown));
            for (const auto& [control, rect] : controls) {
                EXPECT_TRUE(window.contains(rect)) << name << ": " << control << " leaves the window";
                EXPECT_GE(std::min(rect.width(), rect.height()), kButton) << name << ": " << control;
            }
            EXPECT_GE(controls[2].second.width(), 100) << name << ": the title";
            EXPECT_GE(controls[12].second.width(), kSlider) << name << ": the intensity slider";
            // A slider squeezed by a low window would fall below its preferred height while its
            // width still looked right, so the height is checked exactly.
            EXPECT_EQ(controls[12].second.height(), components.intensitySliderView->sizeHint().height());
            EXPECT_EQ(controls[13].second.height(), components.moodSliderView->sizeHint().height());
            // Takes each pair once: 15 controls give 105 pairs, of which the two below are
            // skipped.
            for (std::size_t i = 0; i < controls.size(); ++i) {
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    // The play button stands on the previous and skip pills by design.
                    if (controls[i].first == "play" || controls[j].first == "play") {
                        const std::string other
                            = controls[i].first == "play" ? controls[j].first : controls[i].first;
                        if (other == "previous" || other == "next") {
                            continue;
                        }
                    }
                    const QRectF shared = controls[i].second.intersected(controls[j].second);
                    // Both sides of the shared area must exceed half a pixel to count, so edges
                    // that touch or round into each other pass. A strip of 0.4 by 40 is accepted,
                    // a patch of 2 by 2 is not.
                    EXPECT_FALSE(shared.width() > 0.5 && shared.height() > 0.5)
                        << name << ": " << controls[i].first << " and " << controls[j].first << " overlap";
                }
            }

            // The wheel: in the room between the tabs and the sliders, large enough to aim at, and
            // its ring touches no corner button.
            const auto* wheel = locations.findChild<SoundboardControlWheelView*>();
            ASSERT_NE(wheel, nullptr);
            const QRectF box = inWindow(wheel);
            // The wheel is round, so the shorter side of its box sets its diameter however wide
            // the box is.
            const double side = std::min(box.width(), box.height());
            EXPECT_GE(side, kWheel) << name << ": the wheel";
            EXPECT_GE(box.top(), controls[8].second.bottom()) << name << ": the wheel under the tabs";
            EXPECT_LE(box.bottom(), controls[12].second.top()) << name << ": the wheel over the sliders";
            const QPointF centre = box.center();
            // Half of the drawn ring's diameter, which is a fixed fraction of the wheel's side. A
            // larger box does not by itself mean a larger conflict with the corners.
            const double ring = side * SoundboardControlWheelView::kRingFraction / 2;
            for (const char* corner : { "mixer", "edit", "scenes" }) {
                // Looked up by name and not by position. The three names are entries of the list
                // above, so the search finds each of them.
                const auto found = std::find_if(
                    controls.begin(), controls.end(), [corner](const auto& c) { return c.first == corner; });
                const QRectF body = found->second;
                // Distance from the wheel's centre to the nearest point of the button, with 0 on
                // an axis where the centre lies within the button's span. For a centre at (500,
                // 300) and a button from (20, 200) to (68, 248), dx is 432 and dy is 52, a
                // distance of about 435. Comparing boxes instead would reject buttons that sit in
                // the free corners beside the ring.
                const double dx = std::max({ body.left() - centre.x(), 0.0, centre.x() - body.right() });
                const double dy = std::max({ body.top() - centre.y(), 0.0, centre.y() - body.bottom() });
                EXPECT_GE(std::hypot(dx, dy), ring) << name << ": the ring under the " << corner << " button";
            }

            const auto text = [](QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };
            // Two requests can end at the same size, as 1000 by 450 and 1000 by 500 do, so the
            // requested size joins the name whenever it differs from the shown one.
            tests::saveToGallery(m_window->grab().toImage(),
                QStringLiteral("board_layout_") + text(size.shown)
                    + (size.asked != size.shown ? QStringLiteral("_asked_") + text(size.asked) : QString())
                    + (legacy ? QStringLiteral("_legacy") : QString()));
        }
    }
}

} // namespace
} // namespace sonorell::testing
