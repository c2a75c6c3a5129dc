#pragma once

#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/selection_manager/selection_manager_event.h"
#include "common/blocs/selection_manager/selection_manager_state.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/blocs/edit_mode/i_edit_mode_dialogs.h"
#include "utils/bloc/bloc.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace sonorell::tests {

// Selects whatever it is asked to at once, as the selection manager does once the content is
// loaded, and records each request.
class ImmediateSelectionManager : public Bloc<SelectionManagerEvents, SelectionManagerStates> {
public:
    static constexpr const char* kTypeName = "SelectionManagerBloc";
    struct Select {
        Preset preset;
        bool keepSnapshot;
    };

    ImmediateSelectionManager()
        : Bloc(kTypeName, SelectionManagerInitialState())
    {
        on<SelectionManagerSelectEvent>(
            [this](const SelectionManagerSelectEvent& event, Emit& emit) -> QCoro::Task<void> {
                selects.push_back({ event.preset, event.keepSnapshot });
                emit(SelectionManagerSelectedState(event.universe, event.preset, RecoverSnapshot()));
                co_return;
            });
    }

    std::vector<Select> selects;
};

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
        saveAsHolder = &editMode;
        saveAsPresets = &presetBloc;
    }

    bool shown = true;
    bool quitAnswer = false;
    std::optional<SaveChoice> saveAnswer;
    int quitDialogs = 0;
    QStringList saveDialogs;
    QStringList saveAsDialogs;
    EditModeBloc* saveAsHolder = nullptr;
    PresetBloc* saveAsPresets = nullptr;
};

} // namespace sonorell::tests
