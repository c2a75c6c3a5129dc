#pragma once

#include "common/widgets/dialogs/popup_dialog_layout.h"

#include <QPointer>

namespace sonorell {

class EditModeBloc;
class PresetBloc;
class PresetNameEditor;

// Saves the edited preset under a new name: proposes one from the edited preset's name, warns
// when the name would overwrite a preset or is a factory preset's, and sends the name as typed to
// edit mode.
class SaveNewPresetDialog : public PopupDialogLayout {
    Q_OBJECT

public:
    static constexpr const char* kOverwriteWarning
        = "This preset name is already in use, if you proceed, the preset will be overwritten.";

    // `baseName`: the display name of the preset being edited.
    SaveNewPresetDialog(
        const QString& baseName, EditModeBloc& editMode, PresetBloc& presetBloc, QWidget* parent = nullptr);

    PresetNameEditor* editor() const { return m_editor; }

    // Shown over the window of `context`, dismissible from outside.
    static QCoro::Task<void> open(
        QWidget* context, const QString& baseName, EditModeBloc& editMode, PresetBloc& presetBloc);

private:
    QPointer<EditModeBloc> m_editMode;
    PresetNameEditor* m_editor;
};

} // namespace sonorell
