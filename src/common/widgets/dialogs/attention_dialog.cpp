#include "common/widgets/dialogs/attention_dialog.h"

#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/dialog_texts.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace sonorell {

QWidget* dialogGap(int width, int height, QWidget* parent)
{
    auto* gap = new QWidget(parent);
    gap->setObjectName(QStringLiteral("gap"));
    gap->setFixedSize(width, height);
    return gap;
}

QLabel* dialogText(const QString& text, int pixelSize, QFont::Weight weight, Qt::Alignment alignment,
    Qt::TextFormat format, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setTextFormat(format);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    setTextColor(label, Qt::white);
    return label;
}

QLabel* updateText(const QString& text, int pixelSize, const QColor& color, Qt::Alignment alignment,
    QFont::Weight weight, QWidget* parent)
{
    QLabel* label = dialogText(text, pixelSize, weight, alignment, Qt::PlainText, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

void setTextColor(QLabel* label, const QColor& color)
{
    if (label->palette().color(QPalette::WindowText) == color) {
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QWidget* centredRow(const QList<QWidget*>& controls, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    // Every dialog puts its main (gradient) button first, as the confirmation dialogs and the
    // desktop's own dialogs do: a row that ends with it is mirrored, gaps and all.
    QList<QWidget*> ordered = controls;
    if (ordered.size() > 1 && qobject_cast<GradientElevatedButton*>(ordered.last())
        && !qobject_cast<GradientElevatedButton*>(ordered.first())) {
        std::reverse(ordered.begin(), ordered.end());
    }
    for (QWidget* control : ordered) {
        layout->addWidget(control);
    }
    layout->addStretch(1);
    return row;
}

AttentionDialog::AttentionDialog(QWidget* message, const QList<QWidget*>& actions,
    std::optional<QString> title, bool showClose, QWidget* parent)
    : PopupDialogLayout(
        new DialogTitle(title.value_or(QString::fromLatin1(DialogTexts::kAttentionTitle)), {}, showClose), {},
        kDefaultMargins, parent)
    , m_message(message)
    , m_actions(centredRow(actions))
{
    setObjectName(QStringLiteral("attention_dialog"));
    addChild(dialogGap(0, 28));
    addChild(message);
    addChild(dialogGap(0, 33));
    addChild(m_actions);
    addChild(dialogGap(0, 16));
}

namespace {

QLabel* messageText(const QString& text, Qt::TextFormat format = Qt::PlainText)
{
    return dialogText(text, 14, QFont::Normal, Qt::AlignCenter, format);
}

} // namespace

AttentionDialog* AttentionDialog::interrogative(
    const QString& message, std::function<void()> onNo, std::function<void()> onYes)
{
    return new AttentionDialog(messageText(message),
        { new GradientElevatedButton({}, QStringLiteral("Yes"), std::move(onYes)), dialogGap(kActionGap, 0),
            new RoundTextButton({}, QStringLiteral("No"), std::move(onNo)) },
        std::nullopt, true);
}

AttentionDialog* AttentionDialog::yes(std::function<void()> onYes)
{
    return new AttentionDialog(messageText(QString::fromLatin1(DialogTexts::kQuitWithoutSaving)),
        { new RoundTextButton({}, QStringLiteral("Yes"), std::move(onYes)) }, std::nullopt, true);
}

AttentionDialog* AttentionDialog::saveOptions(const QString& message, bool isFactoryPreset,
    std::function<void()> onSave, std::function<void()> onSaveAs)
{
    QList<QWidget*> actions;
    if (!isFactoryPreset) {
        actions << new GradientElevatedButton({}, QStringLiteral("Save"), std::move(onSave))
                << dialogGap(kActionGap, 0);
    }
    actions << new RoundTextButton({}, QStringLiteral("Save as"), std::move(onSaveAs));
    return new AttentionDialog(messageText(message, Qt::RichText), actions,
        QString::fromLatin1(DialogTexts::kSaveOptionsTitle), true);
}

AttentionDialog* AttentionDialog::shop(
    const QString& message, std::function<void()> onLater, std::function<void()> onOk)
{
    return shop(messageText(message), std::move(onLater), std::move(onOk));
}

AttentionDialog* AttentionDialog::shop(
    QWidget* message, std::function<void()> onLater, std::function<void()> onOk)
{
    return new AttentionDialog(message,
        { new GradientElevatedButton({}, QStringLiteral("OK"), std::move(onOk)), dialogGap(kActionGap, 0),
            new RoundTextButton({}, QStringLiteral("LATER"), std::move(onLater)) },
        std::nullopt, true);
}

} // namespace sonorell
