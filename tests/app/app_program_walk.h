#pragma once

// The whole program driven as a person drives it: waiting for shown buttons and texts in any of
// the program's windows and clicking them, while the program's virtual time runs on (the home
// page waits a few seconds for the banner before the universe start-up form).

#include "app_program_fixture.h"

#include "common/blocs/preset/preset_bloc.h"
#include "common/widgets/buttons/popup_button.h"
#include "common/widgets/buttons/text_button_base.h"
#include "common/widgets/dialogs/name_field.h"
#include "features/drawer/view/presets/expansion_list.h"
#include "features/drawer/view/presets/expansion_subtitle.h"
#include "features/drawer/view/presets/expansion_title.h"
#include "features/drawer/view/presets/scene_preset_screen.h"
#include "features/drawer/view/universe/universe_screen.h"
#include "features/drawer/view/universe/universe_tile.h"
#include "features/soundboard/blocs/playback_state_cubit.h"
#include "features/soundboard/view/dialogs/scene_dialog.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/view/catalog_list.h"
#include "features/soundboard/view/catalog_widgets.h"
#include "features/soundboard/view/playback_controls_play_button.h"
#include "features/soundboard/view/scene_list/scene_list_editor.h"
#include "features/soundboard/view/scene_list/scene_list_view.h"
#include "features/soundboard/view/soundboard_control_panel_view.h"
#include "features/soundboard/view/slot_edit_screen.h"
#include "features/soundboard/view/soundboard_local_button.h"
#include "features/soundboard/view/soundboard_screen.h"
#include "platform/i_connectivity.h"
#include "routes/home/home_page.h"
#include "support/offscreen_render.h"
#include "support/sample_profile.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>

namespace sonorell::tests {

// The shown label button with this text in the program's windows; the last made, which lies on
// top, when there are several.
inline TextButtonBase* shownButton(const QString& text)
{
    TextButtonBase* found = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (TextButtonBase* button : top->findChildren<TextButtonBase*>()) {
            if (button->isVisible() && button->label().compare(text, Qt::CaseInsensitive) == 0) {
                found = button;
            }
        }
    }
    return found;
}

// The texts of every shown button and label, for a failure's message.
inline std::string shownTexts()
{
    QStringList texts;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (const TextButtonBase* button : top->findChildren<TextButtonBase*>()) {
            if (button->isVisible()) {
                texts << QStringLiteral("[") + button->label() + QStringLiteral("]");
            }
        }
        for (const QLabel* label : top->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                texts << label->text();
            }
        }
    }
    return texts.join(QStringLiteral(" | ")).toStdString();
}

// A shown label holding this text.
inline bool showsText(const QString& text)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (const QLabel* label : top->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().contains(text)) {
                return true;
            }
        }
    }
    return false;
}

// The shown widgets of a kind in the program's windows.
template <typename T> QList<T*> shownWidgets()
{
    QList<T*> shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (T* widget : top->findChildren<T*>()) {
            if (widget->isVisible()) {
                shown << widget;
            }
        }
    }
    return shown;
}

// The names on the universe tiles shown.
inline QStringList listedUniverses()
{
    QStringList names;
    for (const UniverseTile* tile : shownWidgets<UniverseTile>()) {
        names << tile->universe().defaultDisplayName().value_or(QString());
    }
    return names;
}

// The location buttons of the wheel that hold a location.
inline QList<SoundboardLocalButton*> shownLocations()
{
    QList<SoundboardLocalButton*> shown;
    for (SoundboardLocalButton* button : shownWidgets<SoundboardLocalButton>()) {
        if (button->location()) {
            shown << button;
        }
    }
    return shown;
}

// A tap on the wheel where the button's label sits, as the wheel hands its slices their presses.
inline void tapSector(SectorButton* button)
{
    QWidget* wheel = button->parentWidget();
    const QPointF centre = QRectF(wheel->rect()).center();
    const double radius = 0.8 * std::min(wheel->width(), wheel->height()) / 2;
    const double angle = button->sector().labelAngle;
    const QPoint at = (centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle))).toPoint();
    QTest::mousePress(wheel, Qt::LeftButton, {}, at);
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, at);
}

class AppProgramWalk : public AppProgramFixture {
public:
    // The universe screen remembers its recovery for the process; each test is a new start.
    AppProgramWalk() { UniverseScreen::resetRunFlags(); }
    ~AppProgramWalk() override { UniverseScreen::resetRunFlags(); }

protected:
    // Runs the program until `done`, moving its virtual time on by a tenth of a second a turn
    // and noting the locations shown on the way.
    bool runUntil(const std::function<bool()>& done)
    {
        return harness().runUntil([this, &done] {
            noteShownPath();
            if (done()) {
                return true;
            }
            harness().advance(std::chrono::milliseconds(100));
            return false;
        });
    }

    // Waits for the shown button, then clicks it.
    bool click(const QString& text)
    {
        if (!runUntil([&text] { return shownButton(text) != nullptr; })) {
            return false;
        }
        tap(shownButton(text));
        harness().settle();
        return true;
    }

    void noteShownPath()
    {
        if (!shownPath().isEmpty() && (seenPaths.isEmpty() || seenPaths.last() != shownPath())) {
            seenPaths << shownPath();
        }
    }

    // The sample profile in a kept folder, prepared as scripts/run prepares it, and the program's
    // start-up components run on it; the application object not made yet.
    void startUpOnSampleProfile()
    {
        AppHarness::Options options;
        options.profileFolder = m_kept.filePath(QStringLiteral("sample-profile"));
        options.dbKey = QByteArray(32, '\x5a');
        options.withBannerHost = false;
        ASSERT_TRUE(prepareSampleProfile(*options.profileFolder, *options.dbKey));
        replaceHarness(options).startUp();
    }

    // The sample profile in a kept folder, prepared as scripts/run prepares it, then the program
    // on it with the update run on and no network, as a person's start on it: past the network
    // alert, after `atNetworkAlert` ran while it showed.
    void startOnSampleProfile(const std::function<void()>& atNetworkAlert = {})
    {
        ASSERT_NO_FATAL_FAILURE(startUpOnSampleProfile());
        harness().network().online = false;
        startProgram();
        if (atNetworkAlert) {
            ASSERT_TRUE(runUntil([] { return shownButton(QStringLiteral("Continue")) != nullptr; }))
                << shownTexts();
            atNetworkAlert();
        }
        ASSERT_TRUE(click(QStringLiteral("Continue"))) << "the update run's network alert: " << shownTexts();
    }

    // From the universe start-up form: the sample universe, the first preset loaded; the board
    // then shows its locations.
    void loadFirstPreset() { loadPreset(QString()); }

    // The same with the preset of that name tapped in the list first.
    void loadPreset(const QString& name)
    {
        ASSERT_TRUE(runUntil([] { return !listedUniverses().isEmpty(); })) << shownTexts();
        QTest::mouseClick(shownWidgets<UniverseTile>().first(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([] { return shownPresetList() != nullptr; })) << shownTexts();
        if (name.isEmpty()) {
            saveToGallery(window.grab().toImage(), QStringLiteral("app_sample_profile_presets"));
        } else {
            ASSERT_NO_FATAL_FAILURE(highlightPreset(name));
        }
        ASSERT_TRUE(click(QStringLiteral("Load")));
        ASSERT_TRUE(runUntil([] {
            return shownWidgets<ScenePresetScreen>().isEmpty() && !shownLocations().isEmpty();
        })) << shownWidgets<ScenePresetScreen>().size()
            << " preset screens, " << shownLocations().size() << " locations";
    }

    // The one preset list shown, once it highlights a preset.
    static ScenePresetScreen* shownPresetList()
    {
        const QList<ScenePresetScreen*> screens = shownWidgets<ScenePresetScreen>();
        return screens.size() == 1 && screens.first()->selectedPreset() ? screens.first() : nullptr;
    }

    // The preset the preset holder highlights, as every list and the scene list read it.
    QString highlightedPreset()
    {
        const auto* selected = std::get_if<PresetSelectedState>(&harness().get<PresetBloc>()->state());
        return selected ? selected->preset.data().defaultDisplayName() : QString();
    }

    // A tap on the preset's name in the shown list, until the preset holder highlights it.
    void highlightPreset(const QString& name)
    {
        ASSERT_TRUE(runUntil([] { return shownPresetList() != nullptr; })) << shownTexts();
        for (ExpansionTitle* group : shownPresetList()->list()->groups()) {
            for (ExpansionSubtitle* row : group->rows()) {
                if (row->viewModel().title == name) {
                    QTest::mouseClick(row->titleView(), Qt::LeftButton);
                    harness().settle();
                    ASSERT_TRUE(runUntil([this, &name] { return highlightedPreset() == name; }))
                        << highlightedPreset().toStdString();
                    return;
                }
            }
        }
        FAIL() << "no row " << name.toStdString();
    }

    // The first location chosen and "play" pressed, until the engine stand-in reports it playing.
    void playFirstLocation()
    {
        // After an earlier step failed the board may show none; the test goes on past a helper's
        // failed assertion.
        const QList<SoundboardLocalButton*> locations = shownLocations();
        ASSERT_FALSE(locations.isEmpty()) << "no location on the board: " << shownTexts();
        SoundboardLocalButton* location = locations.first();
        tapSector(location);
        harness().settle();
        const QList<PlaybackControlsPlayButton*> play = shownWidgets<PlaybackControlsPlayButton>();
        ASSERT_EQ(play.size(), 1);
        QTest::mouseClick(play.first(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([location] {
            return location->playbackState().state() == KesaPlaybackState::playing;
        })) << toString(location->playbackState().state()).toStdString();
    }

    // The scene list opened from the board's scene button, its "+" shown.
    void openSceneList()
    {
        QList<PopupButton*> sceneButtons;
        for (PopupButton* button : shownWidgets<PopupButton>()) {
            // The board keeps a second control panel for the other layout, hidden behind the first.
            if (button->objectName() == QLatin1String(SoundboardControlPanelLayoutView::kSceneButtonKey)
                && !button->visibleRegion().isEmpty()) {
                sceneButtons << button;
            }
        }
        ASSERT_EQ(sceneButtons.size(), 1);
        tap(sceneButtons.first());
        harness().settle();
        ASSERT_TRUE(runUntil([] { return sceneCreateButton() != nullptr; }));
    }

    // A held Escape as the desktop delivers it for a second: the press, then the key's repeats
    // while it stays down (a release and a press, both marked as repeated, every 40 ms after the
    // first half second), then the release. Each goes to what has the focus just then; the program
    // runs between them, and `afterEach` looks after the press and after each repeat.
    void holdEscape(const std::function<void()>& afterEach = {})
    {
        const auto send = [this](bool press, bool repeat) {
            QWidget* focused = window.focusWidget();
            QTest::simulateEvent(focused ? focused : &window, press, Qt::Key_Escape, {}, {}, repeat);
        };
        const auto look = [&afterEach] {
            if (afterEach) {
                afterEach();
            }
        };
        send(true, false);
        harness().settle();
        look();
        harness().advance(std::chrono::milliseconds(500));
        for (int repeat = 0; repeat < 13; ++repeat) {
            send(false, true);
            send(true, true);
            harness().settle();
            look();
            harness().advance(std::chrono::milliseconds(40));
        }
        send(false, false);
        harness().settle();
    }

    // The factory preset copied from the open scene list as a person does it: "+", "Yes" to the
    // copy, "Save" in the preset dialog, "Save" in the scene dialog.
    void copyInTheSceneList()
    {
        tap(sceneCreateButton());
        harness().settle();
        ASSERT_TRUE(click(QStringLiteral("Yes"))) << shownTexts();
        ASSERT_TRUE(click(QStringLiteral("Save"))) << shownTexts();
        ASSERT_TRUE(click(QStringLiteral("Save"))) << shownTexts();
    }

    // A scene made from the board in the open scene list with "+" and the name typed into the
    // dialog.
    void createScene(const QString& name)
    {
        tap(sceneCreateButton());
        harness().settle();
        ASSERT_TRUE(runUntil([] { return !shownWidgets<CreateSceneDialog>().isEmpty(); })) << shownTexts();
        NameField* field = shownWidgets<CreateSceneDialog>().first()->nameField();
        field->selectAll();
        QTest::keyClicks(field, name);
        ASSERT_TRUE(click(QStringLiteral("Save"))) << shownTexts();
        ASSERT_TRUE(runUntil([&name] { return sceneListEditor() && sceneRowNamed(name); })) << shownTexts();
    }

    // A person's click at `local` in `target`: it reaches the topmost widget there in the window.
    void pressAt(QWidget* target, QPoint local)
    {
        const QPoint at = target->mapTo(&window, local);
        QWidget* hit = window.childAt(at);
        ASSERT_NE(hit, nullptr);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, at));
        harness().settle();
    }

    // The scene list, when exactly one is shown.
    static SceneListEditor* sceneListEditor()
    {
        const QList<SceneListEditor*> editors = shownWidgets<SceneListEditor>();
        return editors.size() == 1 ? editors.first() : nullptr;
    }

    // The row of the scene of that name in the shown scene list.
    static SceneRow* sceneRowNamed(const QString& name)
    {
        for (SceneRow* row : sceneListEditor()->listView()->rows()) {
            if (row->scene()->name() == name) {
                return row;
            }
        }
        return nullptr;
    }

    // A shown corner button of the board's control panel, by key.
    static PopupButton* shownCorner(const char* key)
    {
        for (PopupButton* button : shownWidgets<PopupButton>()) {
            if (button->objectName() == QLatin1String(key) && !button->visibleRegion().isEmpty()) {
                return button;
            }
        }
        return nullptr;
    }

    // The one home page shown.
    HomePage* homePage() const
    {
        const QList<HomePage*> pages = shownWidgets<HomePage>();
        return pages.size() == 1 ? pages.first() : nullptr;
    }

    // The edit mode of the one board shown.
    std::shared_ptr<EditModeBloc> editMode() const
    {
        const QList<SoundboardScreen*> boards = shownWidgets<SoundboardScreen>();
        return boards.size() == 1 ? boards.first()->scope()->find<EditModeBloc>() : nullptr;
    }

    // The board's edit button, until its cancel button shows.
    void enterEditMode()
    {
        ASSERT_NE(shownCorner(SoundboardControlPanelLayoutView::kEditButtonKey), nullptr);
        tap(shownCorner(SoundboardControlPanelLayoutView::kEditButtonKey));
        ASSERT_TRUE(runUntil(
            [] { return shownCorner(SoundboardControlPanelLayoutView::kCancelButtonKey) != nullptr; }));
    }

    // The first location's slot emptied on its slot screen, which is then closed.
    void emptyFirstLocationSlot()
    {
        ASSERT_FALSE(shownLocations().isEmpty());
        tapSector(shownLocations().first());
        ASSERT_TRUE(runUntil([] {
            const QList<SlotEditScreen*> screens = shownWidgets<SlotEditScreen>();
            return screens.size() == 1 && !screens.first()->catalogList()->isLoading();
        })) << shownTexts();
        SlotEditScreen* screen = shownWidgets<SlotEditScreen>().first();
        QAbstractButton* deselect = nullptr;
        for (QAbstractButton* button : screen->findChildren<QAbstractButton*>()) {
            if (button->objectName().startsWith(QLatin1String("catalog_deselect_")) && button->isVisible()) {
                deselect = button;
            }
        }
        ASSERT_NE(deselect, nullptr);
        QTest::mouseClick(deselect, Qt::LeftButton);
        harness().settle();
        ASSERT_TRUE(runUntil([this] { return editMode()->state().isDirty(); }));
        auto* close = screen->findChild<ButtonBase*>(QString::fromLatin1(CatalogWidgets::kCloseButtonKey));
        ASSERT_NE(close, nullptr);
        tap(close);
        ASSERT_TRUE(runUntil([] { return shownWidgets<SlotEditScreen>().isEmpty(); }));
    }

    // The window's modal layer, once a route was opened on it.
    ModalLayer* layer() { return window.findChild<ModalLayer*>(QString(), Qt::FindDirectChildrenOnly); }


    // The scene list's "+", when exactly one is shown.
    static ButtonBase* sceneCreateButton()
    {
        QList<ButtonBase*> create;
        for (ButtonBase* button : shownWidgets<ButtonBase>()) {
            if (button->objectName() == QLatin1String(SceneListEditor::kCreateButtonKey)) {
                create << button;
            }
        }
        return create.size() == 1 ? create.first() : nullptr;
    }

    QStringList seenPaths;
    QTemporaryDir m_kept;
};

} // namespace sonorell::tests
