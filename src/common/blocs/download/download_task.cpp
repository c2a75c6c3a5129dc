/*
 * Turns a download task into log text, adding the progress or file path where the alternative
 * carries one; the candidate must not be null, since its production code is read first.
 */
#include "common/blocs/download/download_task.h"

namespace sonorell {

QString toString(const DownloadTask& task)
{
    const QString code = candidateOf(task)->alias().aliasProductionCode();
    if (const auto* running = std::get_if<DownloadInProgress>(&task)) {
        return QStringLiteral("DownloadInProgress(%1, %2)").arg(code).arg(running->progress);
    }
    if (const auto* completed = std::get_if<DownloadCompleted>(&task)) {
        return QStringLiteral("DownloadCompleted(%1, %2)").arg(code, completed->filePath);
    }
    // The last branch takes whatever is left, so a new alternative in the variant would print as
    // DownloadCanceled.
    const char* name = std::holds_alternative<DownloadQueued>(task) ? "DownloadQueued"
        : std::holds_alternative<DownloadFailed>(task)              ? "DownloadFailed"
                                                                    : "DownloadCanceled";
    return QString::fromLatin1(name) + QLatin1Char('(') + code + QLatin1Char(')');
}

} // namespace sonorell
