#pragma once

#include <QPair>
#include <QString>

#include <exception>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Sends the current log file after errors; error and stack themselves are not sent anywhere.
class Crashlytics {
public:
    // The log path and the download address of its copy, or two empty texts when nothing was
    // uploaded (developer mode, offline, no store).
    static QCoro::Task<QPair<QString, QString>> uploadLogToStorage();
    static QCoro::Task<void> uploadLogToStorageAndCrashlytics(std::exception_ptr error, QString stack);
};

} // namespace sonorell
