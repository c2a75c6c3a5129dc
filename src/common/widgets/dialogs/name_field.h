#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>

namespace sonorell {

// The single-line name field of the naming dialogs: no frame, a hint, optionally the edit icon
// before the text and a light underline, always or (the theme's fields) only while focused.
class NameField : public QLineEdit {
    Q_OBJECT

public:
    struct Style {
        QString hint;
        QFont hintFont;
        QColor hintColor;
        bool centred = false;
        bool editIcon = false;
        enum class Underline { none, whileFocused, always };
        Underline underline = Underline::none;
        int verticalPadding = 8;
        // A glyph of the icon font before the text, in the hint colour; none when empty.
        QString leadingGlyph {};
    };

    explicit NameField(const QString& key, Style style, QWidget* parent = nullptr);

    bool showsUnderline() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
};

} // namespace sonorell
