#pragma once

#include "features/drawer/services/sr_zip_package_creator.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Sends the program's logs to the cloud file store in ever smaller attempts: a package of all
// log files with the database, the same without it, and last the current log file alone. The
// outcome is logged and handed back for the log upload dialog; nothing reaches the exception
// handler.
class EngineLogSender {
public:
    static constexpr const char* kLogPrefix = "ZipUpload";
    static constexpr const char* kOffline
        = "No Internet connection available.\nPlease turn on the Internet connection.";
    static constexpr const char* kNotValid
        = "Could not create zip file (not valid)\nSending only current log-file.";
    static constexpr const char* kException
        = "Could not create zip file (exception occurred).\nSending only current log-file.";
    static constexpr const char* kFallbackFailed = "Failed to send the current log-file.";
    // Followed by the path of the file kept for sending by hand.
    static constexpr const char* kNotConfigured
        = "Sending the log is not configured.\nSend this file by hand:\n";

    struct Outcome {
        // Empty when all went as planned.
        QString status;
        // The name of what was sent; empty when nothing was.
        QString name;
    };

    static QCoro::Task<Outcome> send();

private:
    // The package of that choice built and uploaded; none when either failed.
    static QCoro::Task<std::optional<SRZipPackageCreatorResult>> createAndSend(bool includeDatabase);
    // The current log file alone; its file name, or empty with the status set when it failed.
    static QCoro::Task<QString> sendCurrentLog(QString& status);
    // Without a store nothing can be sent: the package is built and kept, and its path handed
    // back; the current log file's when no package could be built.
    static QCoro::Task<QString> keepForSendingByHand();
};

} // namespace sonorell
