/*
 * Runs reads and writes of the stored snapshot one after another. Each public method hands the
 * shared Queue to a static step, which takes the mutex, uses the storage and frees the lock when
 * its coroutine ends. The slider and selection steps read the whole snapshot, change one part and
 * write it back under a single lock.
 */
#include "common/services/recover/recover_service.h"

#include "common/utils/task_utils.h"
#include "common/utils/text_forms.h"
#include "utils/logger/logger.h"
#include "utils/async_mutex.h"

namespace sonorell {

// The lock and the storage it guards in one object, so a step's pointer keeps both alive.
struct RecoverService::Queue {
    AsyncMutex mutex;
    RecoverStorage storage;
};

namespace {

void trace(const QString& text)
{
    Logger().at(RecoverService::kTypeName).level(Level::trace).log(text);
}

// With int and double ruled out, only the text alternative is left for the final std::get.
QString valueText(const RecoverSnapshot::Value& value)
{
    if (const int* number = std::get_if<int>(&value)) {
        return QString::number(*number);
    }
    if (const double* real = std::get_if<double>(&value)) {
        return formatDouble(*real);
    }
    return std::get<QString>(value);
}

} // namespace

RecoverService::RecoverService()
    : m_queue(std::make_shared<Queue>())
{
    trace(QStringLiteral("create"));
}

RecoverService::~RecoverService() = default;

// Each public call starts its step at once (tasks run eagerly), so the steps ask for the lock
// in call order, and the lock hands it on in that order.
QCoro::Task<RecoverSnapshot> RecoverService::snapshot()
{
    return readStep(m_queue);
}

QCoro::Task<void> RecoverService::store(RecoverSnapshot snapshot)
{
    return storeStep(m_queue, std::move(snapshot));
}

QCoro::Task<void> RecoverService::recordSlider(QString key, RecoverSnapshot::Value value)
{
    return sliderStep(m_queue, std::move(key), std::move(value));
}

QCoro::Task<void> RecoverService::recordSelection(bool selected, QString aliasProductionCode)
{
    return selectionStep(m_queue, selected, std::move(aliasProductionCode));
}

QCoro::Task<RecoverSnapshot> RecoverService::readStep(std::shared_ptr<Queue> queue)
{
    const AsyncMutex::Guard guard = co_await queue->mutex.lock();
    RecoverSnapshot snapshot = queue->storage.read();
    co_return snapshot;
}

QCoro::Task<void> RecoverService::storeStep(std::shared_ptr<Queue> queue, RecoverSnapshot snapshot)
{
    // The guard lives until the coroutine ends and so spans the awaited write; the next step
    // cannot read before it is done.
    const AsyncMutex::Guard guard = co_await queue->mutex.lock();
    trace(QStringLiteral("store ") + snapshot.toString());
    co_await queue->storage.store(std::move(snapshot));
}

QCoro::Task<void> RecoverService::sliderStep(
    std::shared_ptr<Queue> queue, QString key, RecoverSnapshot::Value value)
{
    // Locked before the read: otherwise an "intensity" and a "mood" step could both start from the
    // same old snapshot, and the later write would undo the earlier change.
    const AsyncMutex::Guard guard = co_await queue->mutex.lock();
    trace(QStringLiteral("recordSlider key:") + key + QStringLiteral(", value:") + valueText(value));
    RecoverSnapshot snapshot = queue->storage.read();
    // Carries the error past the write, because C++ allows no co_await inside a catch block.
    std::exception_ptr failure;
    try {
        // "mood" with the real 2.0 throws here, as that field takes only an int.
        snapshot.updateValueByKey(key, value);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await queue->storage.store(std::move(snapshot));
    if (failure) {
        // Outside the queue: the next step must not wait on a caller that handles it.
        reportDetachedError(failure);
    }
}

QCoro::Task<void> RecoverService::selectionStep(std::shared_ptr<Queue> queue, bool selected, QString code)
{
    const AsyncMutex::Guard guard = co_await queue->mutex.lock();
    trace(QStringLiteral("recordSelection key:globals, value:") + code + QStringLiteral(" selected:")
        + (selected ? QStringLiteral("true") : QStringLiteral("false")));
    RecoverSnapshot snapshot = queue->storage.read();
    snapshot.select(code, selected);
    co_await queue->storage.store(std::move(snapshot));
}

} // namespace sonorell
