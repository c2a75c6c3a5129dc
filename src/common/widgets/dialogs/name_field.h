#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>

namespace sonorell {

// The single-line name field of the naming dialogs: no frame, a hint, optionally the edit icon
// before the text and a light underline.
class NameField : public QLineEdit {
    Q_OBJECT

public:
    struct Style {
        QString hint;
        QFont hintFont;
        QColor hintColor;
        bool centred = false;
        bool editIcon = false;
        bool underline = false;
        int verticalPadding = 8;
    };

    explicit NameField(const QString& key, Style style, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
};

} // namespace sonorell
