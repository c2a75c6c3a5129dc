#pragma once

#include <QLabel>

namespace sonorell {

// One line of plain text that asks for the room of its whole text but takes what the row leaves
// it, cut at its end with "…": a long name never pushes the controls beside it out of view.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QString text = {}, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }
    // The text no longer fits and shows cut.
    bool isElided() const { return text() != m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_fullText;
};

} // namespace sonorell
