// Renders every dialog over a stand-in soundboard for a person to look at (SONORELL_GALLERY_DIR).
#include "common/blocs/library_blocs_fixture.h"
#include "common/constants/gradient_colors.h"
#include "common/utils/task_utils.h"
#include "core/startup/miscellaneous_startup.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_texts.h"
#include "common/widgets/dialogs/name_field.h"
#include "common/widgets/dialogs/preset_name_editor.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "common/widgets/dialogs/terms_dialog.h"
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "features/drawer/view/create_preset/create_preset_screen.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/view/dialogs/edit_mode_dialogs.h"
#include "features/soundboard/view/dialogs/save_new_preset_dialog.h"
#include "features/soundboard/view/dialogs/scene_dialog.h"
#include "support/immediate_selection_manager.h"
#include "support/offscreen_render.h"
#include "support/recording_exit.h"
#include "support/virtual_timers.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QLineEdit>
#include <QPainter>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

// Something with edges behind the dialogs, so that the blur shows.
class Backdrop : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Draws six circles around the centre, with radii from 40 to 265 in steps of 45, so that lines
    // pass behind dialogs of different sizes.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), GradientColors::background());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 3));
        for (int i = 0; i < 6; ++i) {
            painter.drawEllipse(QPoint(width() / 2, height() / 2), 40 + 45 * i, 40 + 45 * i);
        }
        painter.drawText(QRect(0, 10, width(), 30), Qt::AlignCenter, QStringLiteral("SOUNDBOARD"));
    }
};

class DialogGalleryTest : public LibraryBlocsTest {
protected:
    DialogGalleryTest()
    {
        // The loading displays' logo, as the start-up loads it.
        MiscellaneousStartup::loadLauncherIcon();
        // The presets are stored before the universe and the preset are selected. The save and
        // create dialogs below rely on Harbour being a factory preset and Tavern a user one.
        storeRecord(presetData(1, "Harbour", "Sea", "Factory"));
        addUserPreset(presetData(2, "Tavern"));
        selectUniverse("Sea");
        selectPreset(listed(presetId(2)));
        auto* backdrop = new Backdrop(&window.host);
        // Matches the default size of DialogWindow, so the backdrop covers the whole host.
        backdrop->setGeometry(0, 0, 800, 700);
        backdrop->show();
    }

    void capture(const QString& name)
    {
        // Pending layout and paint work runs first, so that the picture shows the dialog as it
        // ends up.
        drainDialogEvents();
        saveToGallery(window.host.grab().toImage(), QStringLiteral("dialog_") + name);
    }
    // Shows the dialog, captures it and closes it again.
    void showAndCapture(const QString& name, QWidget* dialog, bool popup = true)
    {
        // Held in an optional because it is filled only for a popup. It lives until the function
        // returns, so the opening task outlasts the closing of its route.
        std::optional<QCoro::Task<std::optional<QVariant>>> shown;
        if (popup) {
            shown.emplace(PopupDialogLayout::open(&window.host, dialog));
        }
        capture(name);
        window.top()->close();
        // Lets the closed route finish before the caller opens the next dialog on the same layer.
        drainDialogEvents();
    }

    // The storage alert's exit variant ends the program when closed; here it must only be recorded.
    InstalledRecordingExit exitRecorder;
    // Declared after the recorder and so destroyed before it: the recorder is still installed
    // while the window and its dialogs go.
    DialogWindow window;
};

TEST_F(DialogGalleryTest, RendersEveryDialog)
{
    // No button is pressed in this test, so the callbacks can stay empty here and below.
    showAndCapture("attention_interrogative",
        AttentionDialog::interrogative(QString::fromLatin1(DialogTexts::kRedirectMessage), {}, {}));
    showAndCapture("attention_yes", AttentionDialog::yes({}));
    showAndCapture("attention_save_options",
        AttentionDialog::saveOptions(DialogTexts::saveChangesMessage("Tavern"), false, {}, {}));
    showAndCapture("attention_save_options_factory",
        AttentionDialog::saveOptions(DialogTexts::saveChangesMessage("Harbour"), true, {}, {}));
    showAndCapture(
        "attention_shop", AttentionDialog::shop("Restart the program now to apply the change?", {}, {}));

    // The alerts open themselves from a coroutine, so there is no widget to give to
    // showAndCapture. The task is started detached, and the route is captured and closed by hand.
    startDetached(showNetworkErrorDialog(
        &window.host, SRNetworkException(std::make_exception_ptr(std::runtime_error("x")), {}), {}, {}));
    capture("alert_network");
    window.top()->close();
    startDetached(showInternetErrorDialog(&window.host, {}, {}));
    capture("alert_internet");
    window.top()->close();
    startDetached(showInsufficientStorageDialog(&window.host, { 450, 120 }, true));
    capture("alert_storage");
    window.top()->close();
    // The events run before the codes are read, so that the work that follows the closing is done.
    // Exactly one entry, 0, is expected.
    drainDialogEvents();
    EXPECT_EQ(exitRecorder.codes(), QList<int> { 0 }) << "the exit variant ends the program once closed";

    // The host is a parameter and not a capture: the lambda object is gone at the end of this
    // statement, while the coroutine goes on and keeps its own copy of its parameters.
    startDetached([](QWidget* host) -> QCoro::Task<void> { co_await TermsDialog::open(host); }(&window.host));
    capture("terms");
    window.top()->close();
    // The document dialog before its text is read, then with it.
    auto documentShown = PopupDialogLayout::open(
        &window.host, TermsText::documentDialog(TermsText::Document::terms, window.host.height()));
    // Found right after the opening, without running events, so that the box can be captured
    // before its text is there.
    auto* box = window.top()->findChild<DocumentBox*>();
    capture("terms_document_loading");
    // The capture has already run the events, so this also checks that the box goes on loading
    // until `load` is called.
    EXPECT_TRUE(box->isLoading());
    startDetached(box->load());
    // Waits in steps of 5 ms for at most 200 rounds, about a second, and stops as soon as the text
    // is there.
    for (int i = 0; i < 200 && box->isLoading(); ++i) {
        QTest::qWait(5);
    }
    capture("terms_document");
    window.top()->close();
    drainDialogEvents();

    const std::vector<SceneConfigRef> scenes = { scene(1, "Battle"), scene(2, "Camp") };
    showAndCapture("scene_create",
        new CreateSceneDialog("CREATE SCENE", "Save the soundboard as a new scene.", scenes, {}));
    auto* clash = new SceneRenameDialog("RENAME SCENE", "Give the scene a new name.", scenes, scenes[0], {});
    // Camp is the second scene while the dialog renames the first, so the name clashes and the
    // message shows in the picture.
    clash->nameField()->setText("Camp");
    showAndCapture("scene_rename_clash", clash);
    showAndCapture("scene_overwrite",
        new EditOverrideDialog(
            "OVERWRITE SCENE", "Store the soundboard over this scene.", scenes, scenes[1], {}));
    showAndCapture(
        "scene_delete", new SceneDeleteDialog("DELETE SCENE", "Do you want to delete the scene Camp?", {}));

    // These are declared before the bloc that is given them, so they are destroyed after it.
    ImmediateSelectionManager selection;
    EditModeDialogs dialogs(&window.host);
    VirtualTimers timers;
    EditModeBloc editMode(aliasRepository, selection, *presetBloc, dialogs, sceneRepository, timers);
    auto* saveAs = new SaveNewPresetDialog("Tavern", editMode, *presetBloc);
    showAndCapture("save_new_preset", saveAs);
    auto* factory = new SaveNewPresetDialog("Tavern", editMode, *presetBloc);
    // Harbour is the factory preset of the fixture, so this picture shows the refusal instead of
    // the name the dialog proposes.
    factory->editor()->nameField()->setText("Harbour");
    showAndCapture("save_new_preset_factory", factory);
    showAndCapture("create_preset_empty",
        new CreatePresetScreenV2("Create EMPTY Preset", "", *presetBloc, *universeBloc, {}, {}));
    showAndCapture("create_preset_copy",
        new CreatePresetScreenV2("Create COPY", "Tavern", *presetBloc, *universeBloc, {}, {}));
    // Closed after the last dialog that was given the bloc has been closed.
    editMode.close();

    SnackBar::showMessage(&window.host, "The location could not be played.", timers);
    capture("snack_bar");
}

} // namespace
} // namespace sonorell::tests
