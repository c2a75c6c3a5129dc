/*
 * Makes changed copies of the edit-mode state and renders a state as text. The text writes an
 * absent error or preset as "null".
 */
#include "features/soundboard/blocs/edit_mode/edit_mode_state.h"

namespace sonorell {

EditModeState EditModeState::copyWith(const Changes& changes) const
{
    EditModeState next = *this;
    if (changes.isEditMode) {
        next.isEditMode = *changes.isEditMode;
    }
    // An absent value means "keep", so a copy can replace the error or a preset but cannot clear
    // it back to none; that has to be done on the field itself.
    if (changes.errorMsg) {
        next.errorMsg = changes.errorMsg;
    }
    if (changes.oldPreset) {
        next.oldPreset = changes.oldPreset;
    }
    if (changes.newPreset) {
        next.newPreset = changes.newPreset;
    }
    return next;
}

QString EditModeState::toString() const
{
    const auto presetText = [](const std::optional<Preset>& preset) {
        return preset ? preset->toString() : QStringLiteral("null");
    };
    return QStringLiteral("EditModeState isEditMode:")
        + (isEditMode ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", errorMsg:")
        + errorMsg.value_or(QStringLiteral("null")) + QStringLiteral(", oldPreset:") + presetText(oldPreset)
        + QStringLiteral(", newPreset:") + presetText(newPreset);
}

} // namespace sonorell
