/*
 * Asks edit mode's questions over the soundboard screen and turns each dialog's route result into
 * a typed answer. The quit and save questions go through the shared m_questions gate and suspend
 * the caller until their route closes, while the save-as dialog is started detached and bypasses
 * the gate. Each method first checks that the screen is still there and visible.
 */
#include "features/soundboard/view/dialogs/edit_mode_dialogs.h"

#include "common/utils/task_utils.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_texts.h"
#include "features/soundboard/view/dialogs/save_new_preset_dialog.h"

namespace sonorell {

namespace {

// These numbers travel as the route's result and are turned back into a SaveChoice in
// showSaveDialog.
constexpr int kSave = 0;
constexpr int kSaveAs = 1;

} // namespace

EditModeDialogs::EditModeDialogs(QWidget* screen)
    : m_screen(screen)
{
}

bool EditModeDialogs::isScreenShown() const
{
    return m_screen && m_screen->isVisible();
}

QCoro::Task<bool> EditModeDialogs::showQuitDialog()
{
    if (!isScreenShown()) {
        co_return false;
    }
    auto closed = m_questions.ask(m_screen, [] {
        // The button callback has to exist before the dialog does, so both share a handle that is
        // filled in right after construction.
        auto handle = std::make_shared<QPointer<QWidget>>();
        auto* dialog = AttentionDialog::yes([handle] { PopupDialogLayout::closeRouteOf(*handle, true); });
        *handle = dialog;
        return dialog;
    });
    const std::optional<QVariant> result = co_await std::move(closed);
    // No result, such as from a question that was not shown, counts as no.
    const bool yes = result && result->toBool();
    co_return yes;
}

QCoro::Task<std::optional<SaveChoice>> EditModeDialogs::showSaveDialog(QString presetName, bool isFactory)
{
    if (!isScreenShown()) {
        co_return std::nullopt;
    }
    auto closed = m_questions.ask(m_screen, [presetName, isFactory] {
        auto handle = std::make_shared<QPointer<QWidget>>();
        auto* dialog = AttentionDialog::saveOptions(
            DialogTexts::saveChangesMessage(presetName), isFactory,
            [handle] { PopupDialogLayout::closeRouteOf(*handle, kSave); },
            [handle] { PopupDialogLayout::closeRouteOf(*handle, kSaveAs); });
        *handle = dialog;
        return dialog;
    });
    const std::optional<QVariant> result = co_await std::move(closed);
    std::optional<SaveChoice> choice;
    // Anything but an int means no button was chosen and leaves the choice empty, which callers
    // can tell apart from both kinds of saving.
    if (result && result->typeId() == QMetaType::Int) {
        choice = result->toInt() == kSave ? SaveChoice::save : SaveChoice::saveAs;
    }
    co_return choice;
}

void EditModeDialogs::openSaveAsDialog(QString initialName, EditModeBloc& editMode, PresetBloc& presetBloc)
{
    if (!isScreenShown()) {
        return;
    }
    startDetached(SaveNewPresetDialog::open(m_screen, initialName, editMode, presetBloc));
}

} // namespace sonorell
