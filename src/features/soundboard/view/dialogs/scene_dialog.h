#pragma once

#include "common/models/scene_config/scene_config.h"
#include "common/entities/naming/name_rules.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"

#include <functional>
#include <optional>
#include <vector>

namespace sonorell {

class GradientElevatedButton;
class NameField;
class WarningRow;

// The body the three scene naming dialogs share: the description, the name field, the error row
// and "Save", which sends the trimmed name and closes the dialog. Every change of the text checks
// the name anew.
class SceneDialog : public PopupDialogLayout {
    Q_OBJECT

public:
    using SaveCallback = std::function<void(const QString& name)>;
    static constexpr const char* kCloseButtonKey = "scene_dialog_close_button_key";

    NameField* nameField() const { return m_field; }
    GradientElevatedButton* saveButton() const { return m_save; }
    QString errorMessage() const { return m_error; }
    bool isInUse() const { return m_inUse; }
    bool canSave() const;

    // Shown over the window of `context`, dismissible from outside.
    static QCoro::Task<void> open(QWidget* context, SceneDialog* dialog);

protected:
    SceneDialog(SceneNaming naming, const QString& title, const QString& description,
        std::vector<SceneConfigRef> scenes, SaveCallback onSave, SceneConfigRef edited,
        const QString& fieldKey, QWidget* parent);

private:
    void validate();
    void save();

    SceneNaming m_naming;
    std::vector<SceneConfigRef> m_scenes;
    SaveCallback m_onSave;
    SceneConfigRef m_edited;
    NameField* m_field;
    WarningRow* m_errorRow;
    GradientElevatedButton* m_save;
    QString m_error;
    bool m_inUse = false;
};

// Names a new scene; starts with the first free "Scene #n".
class CreateSceneDialog : public SceneDialog {
    Q_OBJECT

public:
    CreateSceneDialog(const QString& title, const QString& description, std::vector<SceneConfigRef> scenes,
        SaveCallback onSave, QWidget* parent = nullptr);
};

// Renames a scene; starts with its name, which never clashes with itself.
class SceneRenameDialog : public SceneDialog {
    Q_OBJECT

public:
    SceneRenameDialog(const QString& title, const QString& description, std::vector<SceneConfigRef> scenes,
        SceneConfigRef scene, SaveCallback onSave, QWidget* parent = nullptr);
};

// Stores the soundboard over a scene under a name; starts with the scene's name.
class EditOverrideDialog : public SceneDialog {
    Q_OBJECT

public:
    EditOverrideDialog(const QString& title, const QString& description, std::vector<SceneConfigRef> scenes,
        SceneConfigRef scene, SaveCallback onSave, QWidget* parent = nullptr);
};

// Asks before a scene is deleted: only "Yes"; the close button and a tap outside cancel.
class SceneDeleteDialog : public PopupDialogLayout {
    Q_OBJECT

public:
    SceneDeleteDialog(const QString& title, const QString& question, std::function<void()> onConfirm,
        QWidget* parent = nullptr);
};

} // namespace sonorell
