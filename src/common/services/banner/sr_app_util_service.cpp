/*
 * Keeps the count of program starts and the time of the last one in persistent storage. The
 * constructor sets first-start values and launches load in the background, which creates missing
 * keys, reads the previous values and then writes those of this start. The service and the running
 * load share one Values object, and the end of loading is signalled through a Completion.
 */
#include "common/services/banner/sr_app_util_service.h"

#include "common/exception_handling/exception_handler.h"
#include "common/utils/task_utils.h"
#include "utils/logger/logger.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"
#include "utils/time/clock.h"

#include <exception>

namespace sonorell {

namespace {

void trace(const QString& text)
{
    Logger().at(SRAppUtilService::kTypeName).level(Level::trace).log(text);
}

QString keyText(const char* key)
{
    return QString::fromLatin1(key);
}

QString dateTimeText(const QDateTime& value)
{
    return value.toString(Qt::ISODateWithMs);
}

} // namespace

SRAppUtilService::SRAppUtilService()
    : SRAppUtilService(PersistentStorage::instance(), systemClock())
{
}

SRAppUtilService::SRAppUtilService(PersistentStorage& storage, std::shared_ptr<const IClock> clock)
    : m_values(std::make_shared<Values>())
{
    trace(QStringLiteral("Construct SRAppUtilService"));
    // Until load has read the storage, both times are this same instant and the count is 0.
    m_values->lastStart = clock->nowUtc();
    m_values->currentStart = m_values->lastStart;
    // The lambda captures nothing and takes all it needs as parameters: those are copied into the
    // coroutine frame, while captures would die with the temporary lambda. The storage is passed
    // by reference and must outlive the load.
    startDetached([](PersistentStorage& storage, std::shared_ptr<const IClock> clock,
                      std::shared_ptr<Values> values, Completion loaded) -> QCoro::Task<void> {
        // Ends the wait even when loading raises; the error itself goes on to the handler.
        struct Finish {
            Completion completion;
            ~Finish() { completion.finish(); }
        } finish { loaded };
        co_await load(storage, std::move(clock), std::move(values));
    }(storage, std::move(clock), m_values, m_loaded));
}

QCoro::Task<void> SRAppUtilService::load(
    PersistentStorage& storage, std::shared_ptr<const IClock> clock, std::shared_ptr<Values> values)
{
    trace(QStringLiteral("Init SRAppUtilService"));
    // Taken once, so the default stored for a new key and the value written at the end are the
    // same instant.
    values->currentStart = clock->nowUtc();
    std::exception_ptr failure;
    try {
        co_await createKeys(storage, values->currentStart.toMSecsSinceEpoch());
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure to create keys is reported but does not stop the load; the reads below are still
    // tried.
    if (failure) {
        SRExceptionHandler::instance().reportError(failure);
    }
    // Both reads must come before the writes, or this start would be taken for the previous one.
    // If a read raises, nothing is written and this start is not counted.
    values->startCount = co_await storage.readInt(keyText(PersistentStorageKeys::appUtilStartCount));
    const qint64 lastStartMs = co_await storage.readInt(keyText(PersistentStorageKeys::appUtilStartDateTime));
    // The result is in local time, though the stored number counts milliseconds from the UTC
    // epoch.
    values->lastStart = QDateTime::fromMSecsSinceEpoch(lastStartMs);
    trace(QStringLiteral("_startCount:") + QString::number(values->startCount));
    trace(QStringLiteral("_lastStart:") + dateTimeText(values->lastStart));
    trace(QStringLiteral("_currentStart:") + dateTimeText(values->currentStart));
    // With 4 stored, startCount stays 4, the earlier starts, and 5 is stored for the next run.
    co_await storage.writeInt(keyText(PersistentStorageKeys::appUtilStartCount), values->startCount + 1);
    co_await storage.writeInt(
        keyText(PersistentStorageKeys::appUtilStartDateTime), values->currentStart.toMSecsSinceEpoch());
}

// Also creates keys that load does not read, such as the staging flag used when banners are
// collected. The steps run in turn, so one that raises leaves the later keys uncreated.
QCoro::Task<void> SRAppUtilService::createKeys(PersistentStorage& storage, qint64 nowMs)
{
    co_await storage.createIntIfNotExisting(keyText(PersistentStorageKeys::appUtilStartCount), 0);
    co_await storage.createIntIfNotExisting(keyText(PersistentStorageKeys::appUtilStartDateTime), nowMs);
    co_await storage.createIntIfNotExisting(keyText(PersistentStorageKeys::appUtilUsedMinutes), 0);
    co_await storage.createBoolIfNotExisting(keyText(PersistentStorageKeys::bannerStaging));
    co_await storage.createStringIfNotExisting(keyText(PersistentStorageKeys::bannerWindowsInfoVersion));
}

} // namespace sonorell
