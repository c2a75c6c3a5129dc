/*
 * Gets the program's logs to the file store, or keeps them on disk when no store is configured. A
 * send tries the package with the database, then without it, and falls back to the current log
 * file alone; failures are caught on the way and turned into a status text. The attempts tell a
 * thrown error (no result) from an invalid package (a result that is not valid), and the two lead
 * to different next steps.
 */
#include "features/drawer/services/engine_log_sender.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/storage/storage.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

#include <QDir>
#include <QFileInfo>

namespace sonorell {

namespace {

QString prefix()
{
    return QString::fromLatin1(EngineLogSender::kLogPrefix);
}

} // namespace

QCoro::Task<EngineLogSender::Outcome> EngineLogSender::send()
{
    Outcome outcome;
    if (!Storage::instance().isConfigured()) {
        // Reporting this as sent would delete the only copy the user could still pass on.
        const QString kept = co_await keepForSendingByHand();
        // The name stays empty, since nothing was sent; the status carries the path instead.
        outcome.status = QString::fromLatin1(kNotConfigured) + QDir::toNativeSeparators(kept);
        Logger().info(
            LogModule::global, QStringLiteral("Uploaded zip package. Status: ") + outcome.status, prefix());
        co_return outcome;
    }
    // The fallback has to be awaited, and C++ allows no co_await inside a catch handler, so the
    // handler only sets this flag.
    bool fallback = false;
    try {
        const bool online = co_await Util::hasInternetConnection();
        if (!online) {
            // Offline ends here without the fallback, which would need the connection too.
            outcome.status = QString::fromLatin1(kOffline);
        } else {
            std::optional<SRZipPackageCreatorResult> result = co_await createAndSend(true);
            // Only an attempt that threw is repeated without the database. An invalid package
            // means there were no log files or no zip, and goes straight to the fallback.
            if (!result) {
                result = co_await createAndSend(false);
            }
            if (!result) {
                fallback = true;
            } else if (result->isValid()) {
                // Still true after the package was uploaded and removed, because cleanUp marks the
                // result as deleted and isValid then no longer looks for the file.
                outcome.name = result->zipName.value_or(QString());
            } else {
                outcome.status = QString::fromLatin1(kNotValid);
                fallback = true;
            }
        }
    } catch (...) {
        outcome.status = QString::fromLatin1(kException);
        Logger().error(LogModule::global,
            outcome.status + QStringLiteral("\nException: ") + errorText(std::current_exception())
                + QStringLiteral("\nStack: ") + Util::currentStackText(),
            prefix());
        fallback = true;
    }
    if (fallback) {
        // The status set above stays if the current log gets through and is replaced by
        // kFallbackFailed if it does not.
        outcome.name = co_await sendCurrentLog(outcome.status);
    }
    Logger().info(LogModule::global,
        QStringLiteral("Uploaded zip package. Status: ")
            + (outcome.status.isEmpty() ? QStringLiteral("Success") : outcome.status),
        prefix());
    co_return outcome;
}

QCoro::Task<std::optional<SRZipPackageCreatorResult>> EngineLogSender::createAndSend(bool includeDatabase)
{
    try {
        SRZipPackageCreator creator(includeDatabase);
        SRZipPackageCreatorResult result = co_await creator.getZipArchive();
        if (result.isValid()) {
            const QString address = co_await Storage::instance().uploadEngineLog(*result.zipFile);
            Logger().info(LogModule::global, QStringLiteral("Download url:") + address, prefix());
            // Logged before cleanUp, because the text includes the size of the file on disk.
            Logger().info(LogModule::global, result.toString(), prefix());
            SRZipPackageCreator::cleanUp(result);
        }
        co_return result;
    } catch (...) {
        Logger().error(LogModule::global,
            QStringLiteral("Zip creation failed. Exception:") + errorText(std::current_exception())
                + QStringLiteral("\nStack: ") + Util::currentStackText(),
            prefix());
    }
    co_return std::nullopt;
}

QCoro::Task<QString> EngineLogSender::keepForSendingByHand()
{
    // An exception moves on to the smaller package; the first one built ends the loop.
    for (const bool includeDatabase : { true, false }) {
        try {
            SRZipPackageCreator creator(includeDatabase);
            const SRZipPackageCreatorResult result = co_await creator.getZipArchive();
            if (!result.isValid()) {
                // No log file to package; a package without the database would hold none either.
                break;
            }
            Logger().info(LogModule::global, result.toString(), prefix());
            // No cleanUp here: the user needs the file at this path.
            co_return *result.zipPath;
        } catch (...) {
            Logger().error(LogModule::global,
                QStringLiteral("Zip creation failed. Exception:") + errorText(std::current_exception())
                    + QStringLiteral("\nStack: ") + Util::currentStackText(),
                prefix());
        }
    }
    // Reached when there was nothing to package or both attempts threw.
    co_return Logger::logPath();
}

// The reference stays good across the upload because send() awaits this call and holds the outcome
// in its own frame.
QCoro::Task<QString> EngineLogSender::sendCurrentLog(QString& status)
{
    const QString path = Logger::logPath();
    try {
        co_await Storage::instance().uploadEngineLog(path);
        co_return QFileInfo(path).fileName();
    } catch (...) {
        status = QString::fromLatin1(kFallbackFailed);
    }
    co_return QString();
}

} // namespace sonorell
