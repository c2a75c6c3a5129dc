#pragma once

#include <QWidget>

namespace sonorell {

// Lies around the application for files opened with the program. On the desktop it shows its
// child unchanged: such files arrive through the pending file intent and the start link, which
// the router reads.
class IOSFileIntentListener : public QWidget {
    Q_OBJECT

public:
    explicit IOSFileIntentListener(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }

private:
    QWidget* m_child;
};

} // namespace sonorell
