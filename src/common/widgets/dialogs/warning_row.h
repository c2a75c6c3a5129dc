#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace sonorell {

// A naming dialog's warning: an error-outline icon and the message in 12 points, both painted
// with the accent gradient, after a gap above. Hidden while the message is empty.
class WarningRow : public QWidget {
    Q_OBJECT

public:
    explicit WarningRow(int gapAbove = 0, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;

private:
    QLabel* m_text;
};

} // namespace sonorell
