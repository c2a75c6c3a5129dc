// The naming dialogs on the offscreen modal layer. The save-as and create-preset dialogs run over
// the real preset library (an encrypted database and a presets folder) with the real universe,
// preset and edit-mode holders.
#include "common/blocs/library_blocs_fixture.h"
#include "common/constants/main_colors.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/name_field.h"
#include "common/widgets/dialogs/preset_name_editor.h"
#include "common/widgets/dialogs/warning_row.h"
#include "features/drawer/view/create_preset/create_preset_screen.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/view/dialogs/edit_mode_dialogs.h"
#include "features/soundboard/view/dialogs/save_new_preset_dialog.h"
#include "features/soundboard/view/dialogs/scene_dialog.h"
#include "routes/shared_preset/preset_name_dialog.h"
#include "support/immediate_selection_manager.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/test_exception_handler.h"
#include "support/virtual_timers.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace sonorell::tests {
namespace {

const QString kInUse = QStringLiteral("This name is already in use.");
// The rename dialog uses this wording; the create and overwrite dialogs use the shorter one.
const QString kInUseByOther = QStringLiteral("This name is already in use by another scene.");

std::vector<SceneConfigRef> scenes(const QStringList& names)
{
    std::vector<SceneConfigRef> list;
    int n = 0;
    for (const QString& name : names) {
        // Numbers start at 1 and follow the order of the list, so { "Battle", "Camp" } gives scene
        // 1 Battle and scene 2 Camp.
        list.push_back(scene(++n, name));
    }
    return list;
}

// What a naming dialog shows: the field's text, the message and whether "Save" can be pressed.
struct Shown {
    QString text;
    QString message;
    bool enabled;
    // Lets one EXPECT_EQ compare text, message and button state together.
    bool operator==(const Shown&) const = default;
};

// GoogleTest prints a failed comparison through this operator. The quotes make leading and
// trailing spaces visible, which several cases differ in.
std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    return out << '"' << shown.text.toStdString() << "\" \"" << shown.message.toStdString() << "\" "
               << (shown.enabled ? "enabled" : "disabled");
}

Shown shown(SceneDialog& dialog)
{
    // Besides reading the state, this checks that the parts agree: the warning row shows exactly
    // when there is a message, and the button is disabled exactly when the name cannot be saved.
    const bool rowShowing = dialog.findChild<WarningRow*>()->isShowing();
    EXPECT_EQ(rowShowing, !dialog.errorMessage().isEmpty());
    EXPECT_EQ(dialog.saveButton()->isDisabled(), !dialog.canSave());
    return { dialog.nameField()->text(), dialog.errorMessage(), dialog.canSave() };
}

TEST(SceneDialogsTest, CreateProposesTheFirstFreeSceneNumber)
{
    // The expected numbers start one past the count of scenes and skip a name that is taken. Two
    // scenes lead to #3, which exists, so #4 is proposed although #2 is free; one scene gives #2
    // and none gives #1.
    const std::vector<std::pair<QStringList, QString>> cases = {
        { { "Scene #1", "Scene #3" }, "Scene #4" },
        { { "Battle" }, "Scene #2" },
        { {}, "Scene #1" },
    };
    for (const auto& [names, expected] : cases) {
        // The dialog is read without being opened, so this test needs no window or modal layer.
        CreateSceneDialog dialog("CREATE SCENE", "Name the scene", scenes(names), {});
        EXPECT_EQ(shown(dialog), (Shown { expected, "", true }));
        EXPECT_EQ(dialog.nameField()->objectName(), "create_scene_textfield_key");
    }
}

TEST(SceneDialogsTest, TypedNamesAreCheckedTrimmedAndExact)
{
    const std::vector<SceneConfigRef> list = scenes({ "Battle", "Camp" });
    struct Case {
        SceneNaming naming;
        QString typed;
        Shown expected;
    };
    // Names are trimmed for the comparison while the field keeps what was typed: "  Battle  "
    // clashes with Battle. Case counts, so "battle" is free. A blank name disables the button
    // without a message.
    const std::vector<Case> cases = {
        { SceneNaming::create, "  Battle  ", { "  Battle  ", kInUse, false } },
        { SceneNaming::create, "battle", { "battle", "", true } },
        { SceneNaming::create, "   ", { "   ", "", false } },
        { SceneNaming::rename, "Battle", { "Battle", "", true } },
        { SceneNaming::rename, "Camp", { "Camp", kInUseByOther, false } },
        { SceneNaming::overwrite, " Camp", { " Camp", kInUse, false } },
        { SceneNaming::overwrite, "", { "", "", false } },
    };
    for (const Case& c : cases) {
        std::unique_ptr<SceneDialog> dialog;
        if (c.naming == SceneNaming::create) {
            dialog = std::make_unique<CreateSceneDialog>("T", "D", list, nullptr);
        } else if (c.naming == SceneNaming::rename) {
            // The edited scene is Battle, so renaming may keep that name, while Camp belongs to
            // the other scene and is refused.
            dialog = std::make_unique<SceneRenameDialog>("T", "D", list, list[0], nullptr);
        } else {
            dialog = std::make_unique<EditOverrideDialog>("T", "D", list, list[0], nullptr);
        }
        // Replaces the name the dialog proposed, so each case starts from the typed text alone.
        dialog->nameField()->setText(c.typed);
        EXPECT_EQ(shown(*dialog), c.expected) << c.typed.toStdString();
    }
}

TEST(SceneDialogsTest, SaveSendsTheTrimmedNameAndClosesOnlyWhenEnabled)
{
    const std::vector<SceneConfigRef> list = scenes({ "Battle", "Camp" });
    DialogWindow window;
    QStringList saved;
    auto* dialog = new SceneRenameDialog(
        "RENAME SCENE", "D", list, list[0], [&](const QString& name) { saved << name; });
    auto closed = SceneDialog::open(&window.host, dialog);
    drainDialogEvents();
    ModalRoute* route = window.top();
    EXPECT_EQ(dialog->nameField()->objectName(), "rename_scene_textformfield_key");
    EXPECT_TRUE(dialog->nameField()->hasFocus());
    // The theme's field: an underline while it has the focus, none without.
    NameField* field = dialog->nameField();
    // Samples the middle of the lowest pixel row, where the underline runs. Each call grabs the
    // field anew, so the same check works before and after the focus changes.
    const auto bottomCentre = [field] {
        const QImage image = field->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() - 1);
    };
    EXPECT_TRUE(colorNear(bottomCentre(), MainColors::ultraLight));
    field->clearFocus();
    EXPECT_FALSE(colorNear(bottomCentre(), MainColors::ultraLight, 60));
    field->setFocus();
    // Camp is the other scene's name, so the button is disabled: the tap must neither call the
    // callback nor close the route.
    dialog->nameField()->setText("Camp");
    tap(dialog->saveButton());
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(route->isClosed());
    // Its own name, with spaces the user typed around it.
    dialog->nameField()->setText(" Battle ");
    tap(dialog->saveButton());
    // The callback gets the name without the spaces around it, although the field held " Battle ".
    EXPECT_EQ(saved, QStringList { "Battle" });
    EXPECT_TRUE(route->isClosed());
    // Runs the opening task to its end while `saved`, which the callback refers to, still exists.
    waitForTask(std::move(closed));
}

TEST(SceneDialogsTest, CloseAndDeleteDialog)
{
    DialogWindow window;
    int confirmed = 0;
    auto* remove = new SceneDeleteDialog("DELETE SCENE", "Delete the scene?", [&] { ++confirmed; });
    // The close button does not count here, as the list holds only buttons with a label.
    EXPECT_EQ(buttonLabels(remove), QStringList { "Yes" });
    auto closed = PopupDialogLayout::open(&window.host, remove);
    drainDialogEvents();
    ModalRoute* route = window.top();
    tap(labelled(route, "Yes"));
    // A counter instead of a flag, so that one tap confirming twice would be noticed.
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(route->isClosed());
    waitForTask(std::move(closed));

    QStringList saved;
    auto* create
        = new CreateSceneDialog("CREATE SCENE", "D", {}, [&](const QString& name) { saved << name; });
    auto dismissed = SceneDialog::open(&window.host, create);
    drainDialogEvents();
    // The search goes by object name and yields a plain widget; the cast below relies on the
    // widget with this key being a ButtonBase.
    auto* close = window.top()->findChild<QWidget*>(SceneDialog::kCloseButtonKey);
    ASSERT_NE(close, nullptr);
    tap(static_cast<ButtonBase*>(close));
    waitForTask(std::move(dismissed));
    EXPECT_TRUE(saved.isEmpty()) << "closing calls nothing";
}

// The presets Harbour (factory), Tavern and Tavern #2 (user) of the universe Sea, Tavern selected
// on the soundboard.
class PresetNamingTest : public LibraryBlocsTest {
protected:
    PresetNamingTest()
    {
        // The ids matter later: `presetId(2)` is Tavern, the preset that the save and copy dialogs
        // start from.
        storeRecord(presetData(1, "Harbour", "Sea", "Factory"));
        addUserPreset(presetData(2, "Tavern"));
        addUserPreset(presetData(3, "Tavern #2"));
        selectUniverse("Sea");
        selectPreset(listed(presetId(2)));
    }

    // Inside the fixture this hides the function of the same name for scene dialogs. The row's
    // message counts only while the row is showing, so a hidden row reads as no message.
    static Shown shown(PresetNameEditor& editor)
    {
        EXPECT_EQ(editor.button()->isDisabled(), !editor.canConfirm());
        return { editor.nameField()->text(),
            editor.warningRow()->isShowing() ? editor.warningRow()->message() : "", editor.canConfirm() };
    }
    static void type(PresetNameEditor& editor, const QString& text)
    {
        // Sets the whole text at once instead of sending keys, then runs the events so that the
        // message and the button have caught up before they are read.
        editor.nameField()->setText(text);
        drainDialogEvents();
    }

    DialogWindow window;
};

// The two messages differ in effect: this one only warns and leaves the button enabled, while the
// factory one goes with a disabled button.
const QString kOverwriteWarning
    = QStringLiteral("This preset name is already in use, if you proceed, the preset will be overwritten.");
const QString kFactoryWarning = QStringLiteral("The preset cannot have the same name as a Factory Preset.");

TEST_F(PresetNamingTest, SaveAsChecksNamesAsTyped)
{
    // Edit mode is never asked here; the dialog only sends it the event.
    ImmediateSelectionManager selection;
    EditModeDialogs dialogs(&window.host);
    VirtualTimers timers;
    EditModeBloc editMode(aliasRepository, selection, *presetBloc, dialogs, sceneRepository, timers);
    SaveNewPresetDialog dialog("Tavern", editMode, *presetBloc);
    PresetNameEditor& editor = *dialog.editor();
    // The proposal adds #2 to the name without looking for a free number: "Tavern #2" exists in
    // the fixture, so the dialog starts with the overwrite warning.
    EXPECT_EQ(shown(editor), (Shown { "Tavern #2", kOverwriteWarning, true }));
    EXPECT_EQ(editor.button()->label(), "Overwrite");
    struct Case {
        QString typed;
        Shown expected;
        QString label;
    };
    // Unlike scene names, preset names are compared untrimmed, so "Tavern " and "Harbour " are new
    // names. Case counts as well. For Harbour the label still changes to "Overwrite", but the
    // button is disabled; a blank name is refused without a message.
    const std::vector<Case> cases = {
        { "Tavern", { "Tavern", kOverwriteWarning, true }, "Overwrite" },
        { "Tavern ", { "Tavern ", "", true }, "Save" },
        { "tavern", { "tavern", "", true }, "Save" },
        { "Harbour", { "Harbour", kFactoryWarning, false }, "Overwrite" },
        { "Harbour ", { "Harbour ", "", true }, "Save" },
        { "  ", { "  ", "", false }, "Save" },
    };
    for (const Case& c : cases) {
        type(editor, c.typed);
        EXPECT_EQ(shown(editor), c.expected);
        EXPECT_EQ(editor.button()->label(), c.label) << c.typed.toStdString();
    }
    editMode.close();
}

TEST_F(PresetNamingTest, SaveAsFromTheSaveChoiceStoresTheNameWithItsTrailingSpace)
{
    ImmediateSelectionManager selection;
    EditModeDialogs dialogs(&window.host);
    VirtualTimers timers;
    TestExceptionHandler errors;
    EditModeBloc editMode(aliasRepository, selection, *presetBloc, dialogs, sceneRepository, timers);
    // Tavern is selected through the manager that the bloc was given before edit mode is set. The
    // events run after each step, so that each is handled before the next one is sent.
    selection.add(SelectionManagerSelectEvent(listed(presetId(2)).universe(), listed(presetId(2)), false));
    drainEvents();
    editMode.add(EditModeSet());
    drainEvents();
    ASSERT_TRUE(editMode.state().isEditMode);

    // The bloc does not save at once: it asks through `dialogs`, which puts the choice on the
    // window's top route.
    editMode.add(EditModeSavePressed());
    drainDialogEvents();
    auto* choice = qobject_cast<AttentionDialog*>(window.top()->content());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(static_cast<QLabel*>(choice->message())->text(),
        QStringLiteral("Changes were made to the preset \u201d<b>Tavern</b>\u201d"));
    // Both choices are offered because Tavern is a user preset; for a factory preset "Save" is
    // left out, as the next test shows.
    EXPECT_EQ(buttonLabels(choice->actions()), (QStringList { "Save", "Save as" }));
    tap(labelled(choice, "Save as"));
    drainEvents();

    // The top route is read again, since the naming dialog has taken the place of the choice.
    auto* saveAs = qobject_cast<SaveNewPresetDialog*>(window.top()->content());
    ASSERT_NE(saveAs, nullptr);
    // The trailing space makes this a new name, so the result is stored beside Tavern and not over
    // it.
    type(*saveAs->editor(), "Tavern ");
    tap(saveAs->editor()->button());
    // The closed route may already have left the layer or still be on it; both count as closed.
    EXPECT_TRUE(window.top() == nullptr || window.top()->isClosed());
    drainEvents();
    // One tap must send the event exactly once.
    EXPECT_EQ(added->count("EditModeBloc:EditModeNewPresetSaved"), 1);
    QStringList names;
    for (const Preset& preset : *presetRepository->presets()) {
        names << preset.data().defaultDisplayName();
    }
    EXPECT_TRUE(names.contains("Tavern ")) << names.join('|').toStdString();
    // A completed save also ends edit mode.
    EXPECT_FALSE(editMode.state().isEditMode);
    editMode.close();
}

TEST_F(PresetNamingTest, SaveChoiceForAFactoryPresetAndTheQuitQuestion)
{
    EditModeDialogs dialogs(&window.host);
    // The call opens the dialog and returns a task that finishes with the answer. The test acts on
    // the dialog first and waits for the task afterwards.
    auto saveChoice = dialogs.showSaveDialog("Harbour", true);
    drainDialogEvents();
    auto* choice = qobject_cast<AttentionDialog*>(window.top()->content());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(buttonLabels(choice->actions()), QStringList { "Save as" });
    tapBarrier(window.top());
    EXPECT_EQ(waitForTask(std::move(saveChoice)), std::nullopt) << "closing gives no answer";

    // The quit question has no third result: "Yes" gives true, and dismissing it by the barrier
    // gives false, where the save choice gives an empty answer.
    for (const bool yes : { true, false }) {
        auto quit = dialogs.showQuitDialog();
        drainDialogEvents();
        if (yes) {
            tap(labelled(window.top(), "Yes"));
        } else {
            tapBarrier(window.top());
        }
        EXPECT_EQ(waitForTask(std::move(quit)), yes);
    }
    // With the host hidden, the question is answered with false and no route is opened. A dialog
    // there could not be seen or answered, and the wait would not end.
    window.host.hide();
    EXPECT_FALSE(dialogs.isScreenShown());
    EXPECT_FALSE(waitForTask(dialogs.showQuitDialog()));
    EXPECT_EQ(window.layer()->routeCount(), 0);
}

TEST_F(PresetNamingTest, CreatePresetStartsEmptyOrFromTheCopiedName)
{
    // The pairs hold the name first and the universe second, the reverse of the callback's
    // parameters.
    std::vector<std::pair<QString, Universe>> created;
    std::vector<QString> overwritten;
    auto* empty = new CreatePresetScreenV2(
        "Create EMPTY Preset", "", *presetBloc, *universeBloc,
        [&](const Universe& universe, const QString& name) { created.emplace_back(name, universe); },
        [&](const Universe&, const QString& name, const Preset&) { overwritten.push_back(name); });
    EXPECT_EQ(empty->titleNames(), QStringList { "Create EMPTY Preset" });
    PresetNameEditor& editor = *empty->panel()->editor();
    // An empty proposal starts with the button disabled but without a message, as nothing wrong
    // has been typed yet.
    EXPECT_EQ(shown(editor), (Shown { "", "", false }));
    EXPECT_EQ(editor.nameField()->placeholderText(), "type here...");
    EXPECT_EQ(editor.nameField()->objectName(), "create_preset_name_textfield_key");
    EXPECT_EQ(editor.button()->objectName(), "menu_presets_add_save_button_key");

    auto closed = CreatePresetScreenV2::open(&window.host, empty);
    drainDialogEvents();
    type(editor, "Harbour");
    EXPECT_EQ(shown(editor), (Shown { "Harbour", kFactoryWarning, false }));
    type(editor, "Tavern");
    EXPECT_EQ(shown(editor).message,
        "This name is already in use, if you proceed, the preset will be overwritten.");
    // A free name, so the first callback must run and the overwriting one must not.
    type(editor, "Forest ");
    tap(editor.button());
    EXPECT_TRUE(waitForTask(std::move(closed)));
    ASSERT_EQ(created.size(), 1u);
    // The space typed at the end is kept, in line with the untrimmed comparison of preset names.
    EXPECT_EQ(created[0].first, "Forest ");
    // The dialog is not told the universe by the test; it is the one selected in the fixture.
    EXPECT_EQ(created[0].second.tag(), "Sea");
    EXPECT_TRUE(overwritten.empty());

    // Built from a name, the same dialog proposes a numbered copy: "Tavern" becomes "Tavern #2",
    // even though that preset exists.
    CreatePresetScreenV2 copy("Create COPY", "Tavern", *presetBloc, *universeBloc, {}, {});
    EXPECT_EQ(copy.panel()->editor()->nameField()->text(), "Tavern #2");
}

// Keys go where the desktop sends them: to what has the focus in the window.
void typeIntoWindow(QWidget& window, const QString& text)
{
    // Addressing the field directly would pass even if it had no focus. This way the keys miss the
    // field when the dialog does not focus it.
    QWidget* focused = window.focusWidget();
    QTest::keyClicks(focused ? focused : &window, text);
}

// A naming dialog as its opener makes it, with its name field and its button.
struct NamingDialog {
    // The field and the button belong to this dialog, so all three pointers may be used only while
    // it exists.
    QWidget* dialog;
    NameField* field;
    GradientElevatedButton* button;
};

class NamingDialogFamilyTest : public PresetNamingTest {
protected:
    NamingDialogFamilyTest()
        : editMode(aliasRepository, selection, *presetBloc, dialogs, sceneRepository, timers)
    {
    }
    ~NamingDialogFamilyTest() override
    {
        // The dialogs go before the bloc is closed, since some of them were given it. This also
        // clears up after a failed ASSERT, which leaves a test with its dialog still open.
        window.closeAll();
        editMode.close();
    }

    // Scene dialogs hand out their field and button themselves, preset dialogs through their
    // editor; these two helpers bring both to one shape.
    static NamingDialog sceneDialog(SceneDialog* dialog)
    {
        return { dialog, dialog->nameField(), dialog->saveButton() };
    }
    static NamingDialog presetDialog(QWidget* dialog, PresetNameEditor* editor)
    {
        return { dialog, editor->nameField(), editor->button() };
    }
    // Every naming dialog of the board and the preset screen, as its opener makes it.
    std::vector<std::pair<std::string, std::function<NamingDialog()>>> family()
    {
        // Each entry makes a new dialog per call, because the tests open the same kind several
        // times. The names are also the keys of the maps in the tests below, which look them up
        // with `at`: a new or renamed entry needs its line there too, or the lookup throws.
        return {
            { "create scene",
                [this] { return sceneDialog(new CreateSceneDialog("CREATE SCENE", "D", sceneList, {})); } },
            { "rename scene",
                [this] {
                    return sceneDialog(
                        new SceneRenameDialog("RENAME SCENE", "D", sceneList, sceneList[0], {}));
                } },
            { "overwrite scene",
                [this] {
                    return sceneDialog(
                        new EditOverrideDialog("OVERWRITE SCENE", "D", sceneList, sceneList[0], {}));
                } },
            { "save as new preset",
                [this] {
                    auto* dialog = new SaveNewPresetDialog("Tavern", editMode, *presetBloc);
                    return presetDialog(dialog, dialog->editor());
                } },
            { "copy",
                [this] {
                    auto* dialog = new CreatePresetScreenV2(
                        "Create COPY", "Tavern", *presetBloc, *universeBloc, {}, {});
                    return presetDialog(dialog, dialog->panel()->editor());
                } },
            { "empty preset",
                [this] {
                    auto* dialog = new CreatePresetScreenV2(
                        "Create EMPTY Preset", "", *presetBloc, *universeBloc, {}, {});
                    return presetDialog(dialog, dialog->panel()->editor());
                } },
        };
    }

    // Battle is number 0 in this list and the scene that the rename and overwrite dialogs work on;
    // Camp is there to clash with.
    const std::vector<SceneConfigRef> sceneList = scenes({ "Battle", "Camp" });
    ImmediateSelectionManager selection;
    EditModeDialogs dialogs { &window.host };
    VirtualTimers timers;
    // Must stay the last member: members are built in the order of declaration, and this one is
    // built from those above. It is also destroyed first, before the objects it was given.
    EditModeBloc editMode;
};

TEST_F(NamingDialogFamilyTest, WhatIsTypedAtOnceGoesIntoTheName)
{
    for (const auto& [name, make] : family()) {
        SCOPED_TRACE(name);
        const NamingDialog opened = make();
        // Read before the opening, as the typed keys change the text afterwards.
        const QString proposed = opened.field->text();
        auto closed = PopupDialogLayout::open(&window.host, opened.dialog);
        // No event runs between the opening and the keys.
        typeIntoWindow(window.host, QStringLiteral(" Keep"));
        // The keys are added to the proposal, so on opening the cursor must be at its end and the
        // text must not be selected, or typing would replace it.
        EXPECT_EQ(opened.field->text(), proposed + QStringLiteral(" Keep"));
        EXPECT_EQ(window.host.focusWidget(), opened.field);
        window.closeAll();
    }
}

TEST_F(NamingDialogFamilyTest, TheButtonStaysPutWhileAMessageComesAndGoes)
{
    // Free, in use, free again; the preset dialogs also a factory preset's name. Their button reads
    // "Overwrite" for a name in use, and stays centred where it was.
    const std::map<std::string, QStringList> typed = {
        { "create scene", { "Battle", "Bat" } },
        { "rename scene", { "Camp", "Cam" } },
        { "overwrite scene", { "Camp", "Cam" } },
        { "save as new preset", { "Forest", "Tavern", "Harbour", "Forest" } },
        { "copy", { "Forest", "Tavern", "Harbour", "Forest" } },
        { "empty preset", { "Forest", "Tavern", "Harbour", "Forest" } },
    };
    // The narrow size leaves less room for the message, so a row that grows with its text would be
    // more likely to push the button there.
    for (const QSize size : { QSize(800, 700), QSize(360, 560) }) {
        window.host.resize(size);
        for (const auto& [name, make] : family()) {
            SCOPED_TRACE(name + " at " + std::to_string(size.width()));
            const NamingDialog opened = make();
            auto closed = PopupDialogLayout::open(&window.host, opened.dialog);
            drainDialogEvents();
            // Measured in the host's coordinates, so that a move of the whole dialog is noticed as
            // well as a move of the button inside it.
            const auto buttonAt
                = [&] { return QRect(opened.button->mapTo(&window.host, QPoint()), opened.button->size()); };
            const QRect button = buttonAt();
            ASSERT_TRUE(window.host.rect().contains(button));
            QStringList messages;
            for (const QString& text : typed.at(name)) {
                opened.field->setText(text);
                drainDialogEvents();
                WarningRow* warning = opened.dialog->findChild<WarningRow*>();
                messages << (warning->isShowing() ? warning->message() : QString());
                // Centre and top are compared instead of the whole rectangle, because the change
                // from "Save" to "Overwrite" may alter the width.
                EXPECT_EQ(buttonAt().center(), button.center()) << text.toStdString();
                EXPECT_EQ(buttonAt().top(), button.top()) << text.toStdString();
            }
            // Each list holds one name in use. The factory message for Harbour does not contain
            // these words, so it is not counted.
            EXPECT_EQ(messages.filter(QStringLiteral("in use")).size(), 1)
                << messages.join('|').toStdString();
            // Pictures are saved for one scene dialog and one preset dialog, at the narrow size,
            // each with a free name and with one in use.
            if (size.width() == 360 && (name == "create scene" || name == "copy")) {
                const QString gallery
                    = QStringLiteral("naming_%1_").arg(QString::fromStdString(name).replace(' ', '_'));
                const bool scene = name == "create scene";
                opened.field->setText(scene ? "Bat" : "Forest");
                drainDialogEvents();
                saveToGalleryInBothPalettes(window.host, gallery + QStringLiteral("free"));
                opened.field->setText(scene ? "Battle" : "Tavern");
                drainDialogEvents();
                saveToGalleryInBothPalettes(window.host, gallery + QStringLiteral("in_use"));
            }
            window.closeAll();
        }
    }
}

// Enter as the desktop delivers it: to what has the focus in the window, else the top route.
void pressEnter(DialogWindow& window, Qt::Key key = Qt::Key_Return)
{
    QWidget* focused = window.host.focusWidget();
    QTest::keyClick(focused ? focused : static_cast<QWidget*>(window.top()), key);
    drainDialogEvents();
}

// Enter stands for the dialog's button: with the button enabled it does what a tap does, with it
// disabled nothing.
TEST_F(NamingDialogFamilyTest, EnterPressesTheButtonOnlyWhileItIsEnabled)
{
    auto dialogs = family();
    // This dialog is not part of the family: it gets the names in use as a list and needs neither
    // the library nor the bloc.
    dialogs.emplace_back("shared preset name", [] {
        auto* dialog = new PresetNameDialog("Tavern", { "Tavern", "Camp" }, {});
        return NamingDialog { dialog, dialog->nameField(), dialog->saveButton() };
    });
    // A name each dialog refuses, and one it takes.
    const std::map<std::string, std::pair<QString, QString>> names = {
        { "create scene", { "Battle", "Ambush" } },
        { "rename scene", { "Camp", "Ambush" } },
        { "overwrite scene", { "Camp", "Ambush" } },
        { "save as new preset", { "Harbour", "Forest" } },
        { "copy", { "Harbour", "Forest" } },
        { "empty preset", { "  ", "Forest" } },
        { "shared preset name", { "camp", "Forest" } },
    };
    for (const auto& [name, make] : dialogs) {
        std::vector<std::optional<QVariant>> results;
        // The tap comes first, so `results` holds the tap's outcome at 0 and that of Enter at 1.
        for (const bool byKey : { false, true }) {
            SCOPED_TRACE(name + (byKey ? " by Enter" : " by a tap"));
            const NamingDialog opened = make();
            auto closed = PopupDialogLayout::open(&window.host, opened.dialog, false);
            drainDialogEvents();
            // Running the events may delete a closed route. The QPointer then becomes null instead
            // of dangling, which is why null counts as closed further down.
            QPointer<ModalRoute> route = window.top();
            const auto press = [&] {
                if (byKey) {
                    pressEnter(window);
                } else {
                    tap(opened.button);
                }
            };
            // The refused name comes first on the same dialog, so the second press also shows that
            // the button works again once the name is accepted.
            opened.field->setText(names.at(name).first);
            press();
            ASSERT_TRUE(route && !route->isClosed()) << "disabled, it does nothing";
            opened.field->setText(names.at(name).second);
            press();
            ASSERT_TRUE(!route || route->isClosed());
            results.push_back(waitForTask(std::move(closed)));
        }
        // Closing is not enough: Enter has to close the dialog with the same result as the tap.
        EXPECT_EQ(results.at(0), results.at(1)) << name;
    }
}

// No key answers a question: Enter neither confirms nor closes one, wherever the focus is.
TEST(QuestionDialogsTest, EnterAnswersNone)
{
    DialogWindow window;
    QStringList answers;
    // Makes a callback that records its own label. It keeps only the pointer to the text, which is
    // fine for the string literals passed here.
    const auto answer = [&answers](const char* text) { return [&answers, text] { answers << text; }; };
    const std::vector<std::pair<std::string, std::function<QWidget*()>>> questions = {
        { "yes or no", [&] { return AttentionDialog::interrogative("m", answer("No"), answer("Yes")); } },
        { "lose the changes", [&] { return AttentionDialog::yes(answer("Yes")); } },
        { "save options",
            [&] { return AttentionDialog::saveOptions("m", false, answer("Save"), answer("Save as")); } },
        { "restart", [&] { return AttentionDialog::shop("m", answer("LATER"), answer("OK")); } },
        { "delete scene", [&] { return new SceneDeleteDialog("DELETE SCENE", "Delete?", answer("Yes")); } },
    };
    for (const auto& [name, make] : questions) {
        SCOPED_TRACE(name);
        auto closed = PopupDialogLayout::open(&window.host, make());
        drainDialogEvents();
        ModalRoute* route = window.top();
        // Return and the keypad's Enter are different keys in Qt. Each is sent twice: to whatever
        // has the focus, then with the focus moved to the route itself.
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
            pressEnter(window, key);
            route->setFocus();
            pressEnter(window, key);
        }
        EXPECT_FALSE(route->isClosed());
        EXPECT_TRUE(answers.isEmpty()) << answers.join('|').toStdString();
        window.closeAll();
        // Closed without an answer, the dialog's task finishes with an empty result.
        EXPECT_FALSE(waitForTask(std::move(closed)).has_value());
    }
}

} // namespace
} // namespace sonorell::tests
