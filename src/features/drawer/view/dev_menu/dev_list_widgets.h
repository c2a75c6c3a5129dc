#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace sonorell {

// The colours the developer tools mark good and doubtful findings with.
struct DevColors {
    static inline const QColor good { 0x4C, 0xAF, 0x50 };
    static inline const QColor warning { 0xFF, 0x98, 0x00 };
    static inline const QColor error { 0xF4, 0x43, 0x36 };
};

// A text in the developer tools' light colour at a pixel size, optionally bold or in a colour.
QLabel* devText(const QString& text, int pixelSize = 14, bool bold = false, const QColor& color = {});

// A compact list line: a title and, below it, a smaller second line (which may hold line breaks).
QWidget* devListLine(const QString& title, const QString& subtitle, QWidget* leading = nullptr);

// A section whose title, when tapped, shows or hides its lines.
class DevExpandableSection : public QWidget {
    Q_OBJECT

public:
    DevExpandableSection(const QString& title, const QColor& titleColor, const QList<QWidget*>& lines,
        QWidget* parent = nullptr);

    QString title() const;
    QColor titleColor() const { return m_color; }
    bool isExpanded() const;
    void setExpanded(bool expanded);
    QToolButton* header() const { return m_header; }

private:
    QToolButton* m_header;
    QWidget* m_body;
    QColor m_color;
};

} // namespace sonorell
