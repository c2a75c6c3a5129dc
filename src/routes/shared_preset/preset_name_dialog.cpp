/*
 * Lets the user pick a free name for a preset and hands it to a callback. The constructor puts a
 * proposal into the field, and from then on each text change runs validate(), which updates the
 * warning and the Save button. save() tests the name once more, closes the route and only then
 * calls back; closing without saving does not reach the callback.
 */
#include "routes/shared_preset/preset_name_dialog.h"

#include "common/constants/main_colors.h"
#include "common/entities/naming/name_rules.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/name_field.h"
#include "common/widgets/dialogs/warning_row.h"
#include "common/widgets/theme/app_theme.h"

#include <QLabel>

namespace sonorell {

namespace {

NameField::Style nameFieldStyle()
{
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(16);
    return { .hint = QStringLiteral("Type here..."),
        .hintFont = font,
        .hintColor = MainColors::ultraLight,
        .centred = false,
        .editIcon = true,
        .underline = NameField::Style::Underline::always,
        .verticalPadding = 8 };
}

} // namespace

PresetNameDialog::PresetNameDialog(
    const QString& name, QStringList existingNames, OnName onName, QWidget* parent)
    : PopupDialogLayout(new DialogTitle(QStringLiteral("Preset name already exists"),
                            QString::fromLatin1(kCloseButtonKey), true),
        {}, kDefaultMargins, parent)
    , m_existingNames(std::move(existingNames))
    , m_onName(std::move(onName))
    , m_field(new NameField(QStringLiteral("shared_preset_name_field_key"), nameFieldStyle()))
    , m_warning(new WarningRow(10, { QString::fromLatin1(kInUse) }))
    , m_save(new GradientElevatedButton(
          QStringLiteral("shared_preset_name_save_key"), QStringLiteral("Save"), [this] { save(); }))
{
    setObjectName(QStringLiteral("preset_name_dialog"));
    addChild(dialogGap(0, 18));
    addChild(dialogText(QStringLiteral("Choose a new name for the preset"), 14, QFont::Medium));
    addChild(dialogGap(0, 18));
    addChild(m_field);
    addChild(m_warning);
    addChild(dialogGap(0, 25));
    addChild(centredRow({ m_save }));
    addChild(dialogGap(0, 24));
    // Set before textChanged is connected, so it is the direct validate() call below that gives
    // the warning and the button their first state.
    m_field->setText(generateUniqueName(m_existingNames, name));
    connect(m_field, &QLineEdit::textChanged, this, [this] { validate(); });
    validate();
    // The focus the modal layer gives the dialog as it opens goes to the field.
    setFocusProxy(m_field);
    setEnterButton(m_save);
}

void PresetNameDialog::show(
    QWidget* context, const QString& name, const QStringList& existingNames, OnName onName)
{
    auto* dialog = new PresetNameDialog(name, existingNames, std::move(onName));
    // The pointers are parameters and not captures: parameters are copied into the coroutine's
    // frame, while captures would go with the temporary lambda at the end of this statement.
    startDetached([](QWidget* context, PresetNameDialog* dialog) -> QCoro::Task<void> {
        auto closed = PopupDialogLayout::open(context, dialog, false);
        co_await std::move(closed);
    }(context, dialog));
}

// Judges the trimmed text: with "Kick" stored, "  Kick  " is refused, and a field of blanks counts
// as empty.
bool PresetNameDialog::canSave() const
{
    const QString name = m_field->text().trimmed();
    return !name.isEmpty() && !isNameInUse(m_existingNames, name);
}

void PresetNameDialog::validate()
{
    const bool inUse = isNameInUse(m_existingNames, m_field->text());
    m_warning->setMessage(inUse ? QString::fromLatin1(kInUse) : QString());
    m_save->setIsDisabled(!canSave());
    // The warning text has just been set or cleared, so the layout is told to ask for the size
    // again.
    updateGeometry();
    update();
}

void PresetNameDialog::save()
{
    // Tested again here, so that a call made while the button is disabled does nothing.
    if (!canSave()) {
        return;
    }
    // Name and callback are copied to locals before the route closes, so that nothing below reads
    // a member of a dialog that may go with its route.
    const QString name = m_field->text().trimmed();
    // The callback may open a route of its own; this one closes first.
    OnName onName = m_onName;
    closeRouteOf(this);
    if (onName) {
        onName(name);
    }
}

} // namespace sonorell
