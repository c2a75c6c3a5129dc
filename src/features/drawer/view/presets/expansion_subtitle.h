#pragma once

#include "common/blocs/preset/preset_state.h"
#include "features/drawer/view/presets/view_model.h"
#include "utils/animation/value_animation.h"
#include "utils/bloc/state_holder.h"

#include <QWidget>

class QLabel;

namespace sonorell {

class IconView;
class MyIconButton;
class NameField;

// One row of the preset list: the preset's name, and on the highlighted user preset the edit,
// reveal and delete buttons. The edit button and Enter rename inline; a name another loaded preset
// bears already cannot be submitted. While the preset holder has no loaded list the row is empty.
class ExpansionSubtitle : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kNameInUse = "This name is already in use";
    static constexpr const char* kHint = "Type here...";
    static constexpr std::chrono::milliseconds kFadeDuration { 200 };
    static constexpr int kButtonSize = 30;

    ExpansionSubtitle(const StateHolder<PresetStates>& presets, SubExpansionListItemViewModel viewModel,
        QWidget* parent = nullptr);

    const SubExpansionListItemViewModel& viewModel() const { return m_viewModel; }
    // A new view model for this row: an edit ends when the row is no longer highlighted, and the
    // field goes back to the title.
    void setViewModel(SubExpansionListItemViewModel viewModel);
    // Follows a new state of the preset holder.
    void refresh();

    bool isEditing() const { return m_editing && m_viewModel.isSelected; }
    bool isShowEditIcon() const { return m_viewModel.isSelected && !m_viewModel.isFactory; }
    // The field's text differs from the title and names a loaded preset.
    bool isNameInUse() const;
    QString fieldText() const;

    MyIconButton* editButton() const { return m_edit; }
    MyIconButton* revealButton() const { return m_reveal; }
    MyIconButton* deleteButton() const { return m_delete; }
    NameField* nameField() const { return m_field; }
    QLabel* errorLabel() const { return m_error; }
    QWidget* titleView() const { return m_title; }
    // 0 hidden to 1 shown.
    double buttonsOpacity() const { return m_fade.value(); }

    // The edit button's and Enter's work.
    void editTapped();
    void enterPressed();

private:
    void submitValue(const QString& text);
    void rebuild();
    void applyFade();

    const StateHolder<PresetStates>& m_presets;
    SubExpansionListItemViewModel m_viewModel;
    bool m_editing = false;
    bool m_fadingIn;
    ValueAnimation m_fade;

    QWidget* m_content;
    IconView* m_editIcon = nullptr;
    MyIconButton* m_edit;
    MyIconButton* m_reveal;
    MyIconButton* m_delete;
    QWidget* m_title;
    NameField* m_field;
    QLabel* m_error;
};

} // namespace sonorell
