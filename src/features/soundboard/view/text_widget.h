#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <optional>

namespace sonorell {

// One line of light text in the program's font.
class TextWidget : public QWidget {
    Q_OBJECT

public:
    TextWidget(QString text, QColor color, std::optional<QFont::Style> fontStyle = std::nullopt,
        std::optional<double> fontSize = std::nullopt, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    QFont textFont() const;
    QSize sizeHint() const override;

    // Light weight, italic on standard screens unless a style is given, the responsive size
    // of the window, but never below 12 px, unless a size is given.
    static QFont fontFor(
        const QSize& window, std::optional<QFont::Style> fontStyle, std::optional<double> fontSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    std::optional<QFont::Style> m_fontStyle;
    std::optional<double> m_fontSize;
};

} // namespace sonorell
