#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace sonorell {

// A naming dialog's warning: an error-outline icon and the message in 12 points, both painted
// with the accent gradient, after a gap above. Without messages to keep room for, it is hidden
// while the message is empty. With them it keeps, gap included, the room the tallest of them
// takes at its width, also while it shows none: what lies below, the dialog's button, stays
// where a press aims whether a message comes or goes.
class WarningRow : public QWidget {
    Q_OBJECT

public:
    explicit WarningRow(int gapAbove = 0, const QStringList& keepRoomFor = {}, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;
    // Whether a message is painted.
    bool isShowing() const;

private:
    QWidget* m_shown;
    QLabel* m_text;
    bool m_keepsRoom;
};

} // namespace sonorell
