#pragma once

#include "common/widgets/dialogs/popup_dialog_layout.h"

#include <QStringList>

#include <functional>

namespace sonorell {

class GradientElevatedButton;
class NameField;
class WarningRow;

// Asks for another name when a stored preset already has the shared preset's: the field starts
// with a proposal, a name in use (ignoring case) is flagged and "Save" stays inert, dark, until
// the trimmed text is free and not empty. Only the close icon dismisses it.
class PresetNameDialog : public PopupDialogLayout {
    Q_OBJECT

public:
    using OnName = std::function<void(const QString& name)>;

    static constexpr const char* kCloseButtonKey = "shared_preset_name_close_button_key";
    static constexpr const char* kInUse = "This preset name is already in use.";

    PresetNameDialog(
        const QString& name, QStringList existingNames, OnName onName, QWidget* parent = nullptr);

    // Shown over the window of `context`; `onName` gets the chosen name, nothing when closed.
    static void show(QWidget* context, const QString& name, const QStringList& existingNames, OnName onName);

    NameField* nameField() const { return m_field; }
    WarningRow* warningRow() const { return m_warning; }
    GradientElevatedButton* saveButton() const { return m_save; }
    bool canSave() const;

private:
    void validate();
    void save();

    QStringList m_existingNames;
    OnName m_onName;
    NameField* m_field;
    WarningRow* m_warning;
    GradientElevatedButton* m_save;
};

} // namespace sonorell
