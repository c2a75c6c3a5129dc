/*
 * Shows a dialog that takes a name for a new preset and hands it to edit mode. The editor starts
 * with a name generated from the base name and the loaded presets; confirming it sends
 * EditModeNewPresetSaved, with the preset to overwrite if there is one, and closes the route.
 */
#include "features/soundboard/view/dialogs/save_new_preset_dialog.h"

#include "common/entities/naming/name_rules.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/preset_name_editor.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"

namespace sonorell {

namespace {

// Evaluated once, while the dialog is built, so later changes to the preset list do not alter the
// proposal.
QString proposedName(const PresetBloc& presetBloc, const QString& baseName)
{
    // Edit mode always has a loaded list; without one there is nothing to count against.
    const PresetLoadedState* loaded = loadedStateOf(presetBloc.state());
    return generateName(loaded ? *loaded->presets : PresetList(), baseName);
}

} // namespace

SaveNewPresetDialog::SaveNewPresetDialog(
    const QString& baseName, EditModeBloc& editMode, PresetBloc& presetBloc, QWidget* parent)
    : PopupDialogLayout(
        new DialogTitle(QStringLiteral("Save new preset"), {}, true), {}, kDefaultMargins, parent)
    , m_editMode(&editMode)
    , m_editor(new PresetNameEditor(presetBloc,
          { .label = QStringLiteral("Name and save as a new preset"),
              .labelAlignment = Qt::AlignCenter,
              .hint = QStringLiteral("Type here..."),
              .overwriteWarning = QString::fromLatin1(kOverwriteWarning),
              .fieldKey = {},
              .buttonKey = {} },
          proposedName(presetBloc, baseName),
          [this](const QString& name, const std::optional<Preset>& presetToOverwrite) {
              // The event goes out before the route is closed, so no member of the dialog is read
              // after closing.
              if (m_editMode) {
                  m_editMode->add(EditModeNewPresetSaved(name, presetToOverwrite));
              }
              closeRouteOf(this);
          }))
{
    setObjectName(QStringLiteral("save_new_preset_dialog"));
    // Giving the dialog focus puts it in the editor, ready for typing.
    setFocusProxy(m_editor);
    setEnterButton(m_editor->button());
    addChild(dialogGap(0, 18));
    addChild(m_editor);
    addChild(dialogGap(0, 17));
}

QCoro::Task<void> SaveNewPresetDialog::open(
    QWidget* context, const QString& baseName, EditModeBloc& editMode, PresetBloc& presetBloc)
{
    auto* dialog = new SaveNewPresetDialog(baseName, editMode, presetBloc);
    auto closed = PopupDialogLayout::open(context, dialog);
    // The references are used only before this suspension. Keep it so: openSaveAsDialog passes its
    // own initialName parameter, which is gone once that method returns.
    co_await std::move(closed);
}

} // namespace sonorell
