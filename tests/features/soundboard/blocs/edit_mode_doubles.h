/*
 * Answers the edit mode dialogs from fields the test sets beforehand and records each dialog call,
 * so a test can script the user's replies and afterwards check what was asked. The coroutines have
 * no co_await, so nothing waits for a real window.
 */
#pragma once

#include "common/blocs/preset/preset_bloc.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/blocs/edit_mode/i_edit_mode_dialogs.h"
#include "support/immediate_selection_manager.h"

#include <QStringList>

#include <optional>

namespace sonorell::tests {

class ScriptedDialogs : public IEditModeDialogs {
public:
    bool isScreenShown() const override { return shown; }
    QCoro::Task<bool> showQuitDialog() override
    {
        ++quitDialogs;
        co_return quitAnswer;
    }
    QCoro::Task<std::optional<SaveChoice>> showSaveDialog(QString presetName, bool isFactory) override
    {
        saveDialogs << presetName + (isFactory ? QStringLiteral(" (factory)") : QString());
        co_return saveAnswer;
    }
    void openSaveAsDialog(QString initialName, EditModeBloc& editMode, PresetBloc& presetBloc) override
    {
        saveAsDialogs << initialName;
        // Kept as plain addresses without ownership, valid only while the caller's blocs live.
        saveAsHolder = &editMode;
        saveAsPresets = &presetBloc;
    }

    bool shown = true;
    bool quitAnswer = false;
    // Left empty, the save dialog returns no choice.
    std::optional<SaveChoice> saveAnswer;
    int quitDialogs = 0;
    QStringList saveDialogs;
    QStringList saveAsDialogs;
    EditModeBloc* saveAsHolder = nullptr;
    PresetBloc* saveAsPresets = nullptr;
};

} // namespace sonorell::tests
