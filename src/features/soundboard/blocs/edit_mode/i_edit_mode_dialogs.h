#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class EditModeBloc;
class PresetBloc;

// The answer of the save dialog.
enum class SaveChoice { save, saveAs };

// The dialogs edit mode shows, and whether the screen that shows them is still there. The
// soundboard screen hands in the implementation over the shared dialogs.
class IEditModeDialogs {
public:
    static constexpr const char* kTypeName = "IEditModeDialogs";

    virtual ~IEditModeDialogs() = default;

    // Whether the soundboard screen is still shown; steps that need it are skipped otherwise.
    virtual bool isScreenShown() const = 0;
    // The quit dialog: true for "Yes", false when it was closed otherwise.
    virtual QCoro::Task<bool> showQuitDialog() = 0;
    // The save dialog for the stored preset's display name; "Save" is offered only when the preset
    // is not a factory preset. None when it was closed without an answer.
    virtual QCoro::Task<std::optional<SaveChoice>> showSaveDialog(QString presetName, bool isFactory) = 0;
    // Opens the save-as dialog and returns at once. The dialog sends its answer to `editMode` and
    // reads the preset names of `presetBloc`.
    virtual void openSaveAsDialog(QString initialName, EditModeBloc& editMode, PresetBloc& presetBloc) = 0;
};

} // namespace sonorell
