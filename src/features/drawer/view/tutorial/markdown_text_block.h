#pragma once

#include <QFont>
#include <QTextDocument>
#include <QWidget>

namespace sonorell {

// One Markdown text of a tutorial page, centred and inset, in the program's font at its share of
// the base font size; its height follows its width. The document keeps its layout between
// paints, so a repaint only draws it.
class MarkdownTextBlock : public QWidget {
    Q_OBJECT

public:
    static constexpr int kInset = 16;

    MarkdownTextBlock(const QString& markdown, double scale, QWidget* parent = nullptr);

    // The program's font at a pixel size (rounded, at least 1).
    static QFont font(double pixelSize, QFont::Weight weight = QFont::Normal);

    void setBaseFontSize(double size);
    double scale() const { return m_scale; }
    QFont documentFont() const { return m_document.defaultFont(); }
    QString plainText() const { return m_document.toPlainText(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut(int width) const;

    double m_scale;
    mutable QTextDocument m_document;
    mutable int m_layoutWidth = -1;
};

} // namespace sonorell
