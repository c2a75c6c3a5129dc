#pragma once

#include "common/widgets/dialogs/popup_dialog_layout.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QLabel;

namespace sonorell {

// A fixed-size empty box that keeps two controls apart.
QWidget* dialogGap(int width, int height, QWidget* parent = nullptr);
// A dialog's text in the program's font, white, in the given size and weight.
QLabel* dialogText(const QString& text, int pixelSize, QFont::Weight weight,
    Qt::Alignment alignment = Qt::AlignCenter, Qt::TextFormat format = Qt::PlainText,
    QWidget* parent = nullptr);
// Sets the label's text colour.
void setTextColor(QLabel* label, const QColor& color);
// A word-wrapped label in the program's font, in the given colour.
QLabel* updateText(const QString& text, int pixelSize, const QColor& color,
    Qt::Alignment alignment = Qt::AlignCenter, QFont::Weight weight = QFont::Normal,
    QWidget* parent = nullptr);
// The controls side by side, centred horizontally.
QWidget* centredRow(const QList<QWidget*>& controls, QWidget* parent = nullptr);

// The general confirmation dialog: the message, then the actions in a centred row.
class AttentionDialog : public PopupDialogLayout {
    Q_OBJECT

public:
    static constexpr int kActionGap = 32;

    AttentionDialog(QWidget* message, const QList<QWidget*>& actions,
        std::optional<QString> title = std::nullopt, bool showClose = false, QWidget* parent = nullptr);

    // "Yes" (gradient) and "No".
    static AttentionDialog* interrogative(
        const QString& message, std::function<void()> onNo, std::function<void()> onYes);
    // The question before changes are dropped, with one "Yes".
    static AttentionDialog* yes(std::function<void()> onYes);
    // "Save" (not for a factory preset) and "Save as"; the message is rich text.
    static AttentionDialog* saveOptions(const QString& message, bool isFactoryPreset,
        std::function<void()> onSave, std::function<void()> onSaveAs);
    // "OK" (gradient) and "LATER".
    static AttentionDialog* shop(
        const QString& message, std::function<void()> onLater, std::function<void()> onOk);
    // The same over a message the caller made (styled spans, for example).
    static AttentionDialog* shop(QWidget* message, std::function<void()> onLater, std::function<void()> onOk);

    QWidget* message() const { return m_message; }
    QWidget* actions() const { return m_actions; }

private:
    QWidget* m_message;
    QWidget* m_actions;
};

} // namespace sonorell
