/*
 * Builds the shared body of the scene naming dialogs and a separate confirmation for deleting. The
 * name field drives the first group: each text change runs the check, which stores the error,
 * updates the warning row and switches the button on or off. Saving passes the same condition once
 * more, hands the trimmed name to the caller's callback and then closes the route. The derived
 * dialogs only choose the naming mode, the edited scene, the field key and the object name.
 * Nothing here changes a scene itself; that is left to the callbacks.
 */
#include "features/soundboard/view/dialogs/scene_dialog.h"

#include "common/constants/main_colors.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/name_field.h"
#include "common/widgets/dialogs/warning_row.h"
#include "common/widgets/theme/app_theme.h"

#include <QLabel>

namespace sonorell {

namespace {

NameField::Style sceneFieldStyle()
{
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(16);
    return { .hint = QStringLiteral("Type here..."),
        .hintFont = font,
        .hintColor = MainColors::ultraLight,
        .centred = true,
        .editIcon = false,
        // The theme's text field: an underline only while the field has the focus.
        .underline = NameField::Style::Underline::whileFocused,
        .verticalPadding = 8 };
}

} // namespace

SceneDialog::SceneDialog(SceneNaming naming, const QString& title, const QString& description,
    std::vector<SceneConfigRef> scenes, SaveCallback onSave, SceneConfigRef edited, const QString& fieldKey,
    QWidget* parent)
    : PopupDialogLayout(
        new DialogTitle(title, QString::fromLatin1(kCloseButtonKey), true), {}, kDefaultMargins, parent)
    , m_naming(naming)
    , m_scenes(std::move(scenes))
    , m_onSave(std::move(onSave))
    , m_edited(std::move(edited))
    , m_field(new NameField(fieldKey, sceneFieldStyle()))
    , m_errorRow(new WarningRow(25, { sceneNameInUseMessage(naming) }))
    , m_save(new GradientElevatedButton(
          {}, QStringLiteral("Save"), [this] { save(); }, true))
{
    m_errorRow->setObjectName(QStringLiteral("scene_dialog_error_row"));
    addChild(dialogGap(0, 18));
    addChild(dialogText(description, 14, QFont::Medium));
    addChild(dialogGap(0, 24));
    addChild(m_field);
    addChild(dialogGap(0, 10));
    addChild(m_errorRow);
    addChild(dialogGap(0, 25));
    addChild(centredRow({ m_save }));
    // The names come from m_scenes because the parameter has already been moved from. The text is
    // set before the signal is connected, so the explicit validate() below makes the first check;
    // without it the button and the error row would not reflect the starting text.
    m_field->setText(m_naming == SceneNaming::create ? defaultSceneName(m_scenes)
                                                     : (m_edited ? m_edited->name() : QString()));
    connect(m_field, &QLineEdit::textChanged, this, [this] { validate(); });
    validate();
    // The focus the modal layer gives the dialog as it opens goes to the field: what is typed
    // at once arrives there.
    setFocusProxy(m_field);
    setEnterButton(m_save);
}

bool SceneDialog::canSave() const
{
    // Blank names are caught here and not through m_inUse: three spaces trim to nothing, so the
    // button stays off even when there is no error message.
    return !m_field->text().trimmed().isEmpty() && !m_inUse;
}

void SceneDialog::validate()
{
    // The id tells the check which scene is being edited. A dialog for a new scene has none, so it
    // passes nullopt.
    m_error = sceneNameError(m_naming, m_scenes, m_field->text(),
        m_edited ? std::optional<UuidValue>(m_edited->id()) : std::nullopt);
    // Any message counts as a clash. The flag must be set before canSave() is asked below, or the
    // button would follow the previous text.
    m_inUse = !m_error.isEmpty();
    m_errorRow->setMessage(m_error);
    m_save->setIsDisabled(!canSave());
    updateGeometry();
    update();
}

void SceneDialog::save()
{
    // Repeats the condition behind the button's disabled state, so no path into save() can send a
    // blank or clashing name.
    if (!canSave()) {
        return;
    }
    const QString name = m_field->text().trimmed();
    if (m_onSave) {
        m_onSave(name);
    }
    // Closing comes last, after the callback has run; no member is touched afterwards. With no
    // callback set, the dialog just closes.
    closeRouteOf(this);
}

QCoro::Task<void> SceneDialog::open(QWidget* context, SceneDialog* dialog)
{
    // The base class shows the dialog; this task finishes when the base's task does.
    auto closed = PopupDialogLayout::open(context, dialog);
    co_await std::move(closed);
}

CreateSceneDialog::CreateSceneDialog(const QString& title, const QString& description,
    std::vector<SceneConfigRef> scenes, SaveCallback onSave, QWidget* parent)
    : SceneDialog(SceneNaming::create, title, description, std::move(scenes), std::move(onSave), nullptr,
        QStringLiteral("create_scene_textfield_key"), parent)
{
    setObjectName(QStringLiteral("create_scene_dialog"));
}

SceneRenameDialog::SceneRenameDialog(const QString& title, const QString& description,
    std::vector<SceneConfigRef> scenes, SceneConfigRef scene, SaveCallback onSave, QWidget* parent)
    : SceneDialog(SceneNaming::rename, title, description, std::move(scenes), std::move(onSave),
        std::move(scene), QStringLiteral("rename_scene_textformfield_key"), parent)
{
    setObjectName(QStringLiteral("scene_rename_dialog"));
}

EditOverrideDialog::EditOverrideDialog(const QString& title, const QString& description,
    std::vector<SceneConfigRef> scenes, SceneConfigRef scene, SaveCallback onSave, QWidget* parent)
    : SceneDialog(SceneNaming::overwrite, title, description, std::move(scenes), std::move(onSave),
        std::move(scene), {}, parent)
{
    setObjectName(QStringLiteral("edit_override_dialog"));
}

SceneDeleteDialog::SceneDeleteDialog(
    const QString& title, const QString& question, std::function<void()> onConfirm, QWidget* parent)
    : PopupDialogLayout(new DialogTitle(title, QString::fromLatin1(SceneDialog::kCloseButtonKey), true), {},
        kDefaultMargins, parent)
{
    setObjectName(QStringLiteral("scene_delete_dialog"));
    // The handler owns the moved callback, so the caller need not keep it alive. It runs before
    // the route closes, and an empty callback makes "Yes" close the dialog without further effect.
    auto* yes
        = new GradientElevatedButton({}, QStringLiteral("Yes"), [this, onConfirm = std::move(onConfirm)] {
              if (onConfirm) {
                  onConfirm();
              }
              closeRouteOf(this);
          });
    addChild(dialogGap(0, 18));
    addChild(dialogText(question, 14, QFont::Medium));
    addChild(dialogGap(0, 25));
    addChild(centredRow({ yes }));
}

} // namespace sonorell
