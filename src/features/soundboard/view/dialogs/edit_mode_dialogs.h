#pragma once

#include "common/widgets/dialogs/question_gate.h"
#include "features/soundboard/blocs/edit_mode/i_edit_mode_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace sonorell {

// Edit mode's dialogs over the soundboard screen: the quit question, the save choice and the
// save-as dialog. Nothing is shown once the screen is gone, and the quit and save questions come
// one at a time: a second press of cancel or save (or Escape) before the first one's question
// shows gets no answer.
class EditModeDialogs : public IEditModeDialogs {
public:
    explicit EditModeDialogs(QWidget* screen);

    bool isScreenShown() const override;
    QCoro::Task<bool> showQuitDialog() override;
    QCoro::Task<std::optional<SaveChoice>> showSaveDialog(QString presetName, bool isFactory) override;
    void openSaveAsDialog(QString initialName, EditModeBloc& editMode, PresetBloc& presetBloc) override;

private:
    QPointer<QWidget> m_screen;
    QuestionGate m_questions;
};

} // namespace sonorell
