#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QObject;

namespace sonorell {

// Asks the user what to do about an app version the back end no longer serves; the UI layer
// shows the dialog, so the check itself needs no widget.
class IVersionCheckPrompt {
public:
    virtual ~IVersionCheckPrompt() = default;

    // True to go on with this version, false to close the program.
    virtual QCoro::Task<bool> ask(QObject* context, QString currentVersion, QString requiredVersion) = 0;
};

} // namespace sonorell
