/*
 * Lets the user name a preset and checks the name against the loaded presets at each edit. Two
 * inputs drive it: states of the preset holder choose between the loading page and the form, and
 * text changes run checkName, which stores its verdict in m_check. The warning, the button's label
 * and canConfirm all read that verdict, and confirm passes the name and any preset to overwrite to
 * the callback.
 */
#include "common/widgets/dialogs/preset_name_editor.h"

#include "common/constants/main_colors.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/name_field.h"
#include "common/widgets/dialogs/warning_row.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/theme/app_theme.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace sonorell {

namespace {

NameField::Style presetFieldStyle(const QString& hint)
{
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(18);
    font.setWeight(QFont::Bold);
    return { .hint = hint,
        .hintFont = font,
        .hintColor = MainColors::middle1,
        .centred = false,
        .editIcon = true,
        .underline = NameField::Style::Underline::always,
        .verticalPadding = 8 };
}

} // namespace

// Members are initialised in the order the header declares them. m_texts comes before the field,
// the warning and the button, which read their texts from it because the parameter has been moved
// from by then.
PresetNameEditor::PresetNameEditor(
    PresetBloc& presetBloc, Texts texts, const QString& initialName, Confirm onConfirm, QWidget* parent)
    : QWidget(parent)
    , m_presetBloc(&presetBloc)
    , m_texts(std::move(texts))
    , m_onConfirm(std::move(onConfirm))
    , m_stack(new QStackedLayout(this))
    , m_loading(new LoadingIndicator())
    , m_body(new QWidget())
    , m_field(new NameField(m_texts.fieldKey, presetFieldStyle(m_texts.hint)))
    , m_warning(new WarningRow(0, { QString::fromLatin1(kFactoryWarning), m_texts.overwriteWarning }))
    , m_button(new GradientElevatedButton(
          m_texts.buttonKey, QStringLiteral("Save"), [this] { confirm(); }, true))
{
    setObjectName(QStringLiteral("preset_name_editor"));
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(dialogText(m_texts.label, 14, QFont::Medium, m_texts.labelAlignment));
    column->addWidget(dialogGap(0, 24));
    column->addWidget(m_field);
    column->addWidget(dialogGap(0, 10));
    column->addWidget(m_warning);
    column->addWidget(dialogGap(0, 25));
    column->addWidget(centredRow({ m_button }));
    // Keeps room for the indicator, which has to fill the editor alone while the list loads.
    m_loading->setMinimumHeight(160);
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_body);
    // Filled in before textChanged is connected, so this does not run a check; checkName is called
    // once below instead.
    m_field->setText(initialName);
    // A dialog around the editor hands on the focus it gets as it opens: typing goes to the name.
    setFocusProxy(m_field);
    connect(m_field, &QLineEdit::textChanged, this, [this] { checkName(); });
    // The page has to be chosen before the first check, because canConfirm asks isLoading, which
    // looks at the page on show.
    onPresetState(presetBloc.state());
    checkName();
    bindState<PresetBloc>(*this, presetBloc, [this](const PresetStates& state) { onPresetState(state); });
}

bool PresetNameEditor::isLoading() const
{
    // The visible page is itself the loading flag, so no second one can disagree with it.
    return m_stack->currentWidget() == m_loading;
}

bool PresetNameEditor::canConfirm() const
{
    return !isLoading() && m_check.allowsSave(m_field->text());
}

void PresetNameEditor::onPresetState(const PresetStates& state)
{
    // The body follows every state; the names are checked again only when the text changes.
    m_stack->setCurrentWidget(loadedStateOf(state) ? m_body : static_cast<QWidget*>(m_loading));
    // A list that goes away disables the button and one that arrives can enable it, with the
    // verdict left as it was.
    m_button->setIsDisabled(!canConfirm());
    updateGeometry();
}

void PresetNameEditor::checkName()
{
    // The holder is watched by a QPointer and may be gone; then, as with an unloaded list, the
    // last verdict stays in place.
    const PresetLoadedState* loaded = m_presetBloc ? loadedStateOf(m_presetBloc->state()) : nullptr;
    if (loaded) {
        m_check = checkPresetName(*loaded->presets, m_field->text());
    }
    // The factory warning comes first, so a name that matched both would show that one. With
    // neither match the message is empty.
    m_warning->setMessage(m_check.isFactoryName ? QString::fromLatin1(kFactoryWarning)
            : m_check.presetToOverwrite         ? m_texts.overwriteWarning
                                                : QString());
    m_button->setLabel(m_check.presetToOverwrite ? QStringLiteral("Overwrite") : QStringLiteral("Save"));
    // Has to follow the update of m_check, which canConfirm reads.
    m_button->setIsDisabled(!canConfirm());
    updateGeometry();
}

void PresetNameEditor::confirm()
{
    // Checked again here, so a call that comes while the list is loading or the name is not
    // allowed sends nothing.
    if (!canConfirm()) {
        return;
    }
    // Sent exactly as typed: the checks do not trim either.
    const QString name = m_field->text();
    // A copy, like the name: the callback may change the field's text, which runs checkName and
    // replaces m_check while the callback still holds its references.
    const std::optional<Preset> overwrite = m_check.presetToOverwrite;
    if (m_onConfirm) {
        m_onConfirm(name, overwrite);
    }
}

} // namespace sonorell
