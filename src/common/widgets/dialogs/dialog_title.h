#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace sonorell {

class CircleButton;

// The header of a pop-up dialog: the title centred across the whole width and, when shown, a
// close button over its left end that closes the dialog's route with no result.
class DialogTitle : public QWidget {
    Q_OBJECT

public:
    DialogTitle(const QString& title, const QString& closeButtonKey = {}, bool showClose = true,
        QWidget* parent = nullptr);

    QString title() const;
    QLabel* titleLabel() const { return m_title; }
    // Null when the close button is not shown.
    CircleButton* closeButton() const { return m_close; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_title;
    CircleButton* m_close = nullptr;
};

} // namespace sonorell
