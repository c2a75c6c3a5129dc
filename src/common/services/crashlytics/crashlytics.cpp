/*
 * Uploads the engine log when the machine is online and not in developer mode.
 */
#include "common/services/crashlytics/crashlytics.h"

#include "common/services/storage/storage.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

namespace sonorell {

QCoro::Task<QPair<QString, QString>> Crashlytics::uploadLogToStorage()
{
    const bool online = co_await Util::hasInternetConnection();
    if (Util::isDeveloper() || !online) {
        co_return QPair<QString, QString>();
    }
    const QString path = Logger::logPath();
    const QString address = co_await Storage::instance().uploadEngineLog(path);
    co_return qMakePair(path, address);
}

QCoro::Task<void> Crashlytics::uploadLogToStorageAndCrashlytics(std::exception_ptr /*error*/, QString /*stack*/)
{
    // The upload repeats this check itself, so an online call tests the connection twice. The path
    // and address it returns are dropped here.
    const bool online = co_await Util::hasInternetConnection();
    if (online) {
        co_await uploadLogToStorage();
    }
}

} // namespace sonorell
