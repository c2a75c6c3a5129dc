#pragma once

#include <QApplication>

namespace sonorell {

// The application object whose event dispatch hands every escaping exception to the central
// exception handler instead of letting it cross Qt's event loop.
class SRGuardedApplication : public QApplication {
    Q_OBJECT

public:
    SRGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace sonorell
