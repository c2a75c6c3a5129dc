#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace sonorell {

class IconView;
class MyIconButton;

// A one-line label that, in edit mode and when active, gets an edit icon and turns into an
// inline text field of at most 15 characters.
class EditableExtendedText : public QWidget {
    Q_OBJECT

public:
    struct Params {
        QString text;
        bool isEditMode = false;
        bool isActive = false;
        std::function<void(const QString&)> onChanged;
    };

    explicit EditableExtendedText(Params params, QWidget* parent = nullptr);
    ~EditableExtendedText() override;

    // A rebuild with new parameters: the field takes the new text only when edit mode changes
    // with it, so text typed in the field is not replaced by the caller's copy of it.
    void setParams(Params params);
    // Sets editing to the value, or toggles it without one.
    void setEdit(std::optional<bool> value = std::nullopt);

    // The label's font, colour and where it leans in its box while it shows alone. None of them
    // resets the text the way a change of the surroundings does.
    void setLabelLook(const QFont& font, const QColor& color, Qt::Alignment alignment);

    bool isEditing() const { return m_isEditing; }
    QString text() const { return m_text; }
    bool showsIcon() const;
    MyIconButton* editIcon() const { return m_icon; }
    QLineEdit* field() const { return m_field; }
    QLabel* label() const { return m_label; }

    static constexpr int kMaxLength = 15;
    static constexpr int kMaxFontSize = 18;
    static constexpr int kMinFontSize = 12;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setText(const QString& text);
    void refresh();
    void fitFieldFont();
    void layoutRow();
    bool applyLabelLook();

    Params m_params;
    QString m_text;
    bool m_isEditing = false;
    std::optional<QFont> m_labelFont;
    QColor m_labelColor;
    Qt::Alignment m_labelAlignment = Qt::AlignHCenter;
    IconView* m_glyph;
    MyIconButton* m_icon;
    QLabel* m_label;
    QLineEdit* m_field;
};

} // namespace sonorell
