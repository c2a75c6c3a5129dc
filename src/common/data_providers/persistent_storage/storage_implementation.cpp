/*
 * Runs single reads, writes and deletions on the secure store one after the other: each coroutine
 * takes m_mutex first and keeps the guard until it ends.
 */
#include "common/data_providers/persistent_storage/storage_implementation.h"

namespace sonorell {

StorageImplementation::StorageImplementation(std::shared_ptr<ISecureKeyValueStore> storage)
    : m_storage(std::move(storage))
{
}

QCoro::Task<std::optional<QString>> StorageImplementation::read(QString key)
{
    const auto guard = co_await m_mutex.lock();
    std::optional<QString> value = co_await m_storage->read(key);
    co_return value;
}

QCoro::Task<void> StorageImplementation::write(QString key, QString value)
{
    const auto guard = co_await m_mutex.lock();
    co_await m_storage->write(key, value);
}

QCoro::Task<void> StorageImplementation::deleteKey(QString key)
{
    const auto guard = co_await m_mutex.lock();
    co_await m_storage->remove(key);
}

QCoro::Task<bool> StorageImplementation::containsKey(QString key)
{
    const auto guard = co_await m_mutex.lock();
    // Asks the store directly, since the lock is already held here. An entry with an empty text
    // still counts as present.
    const std::optional<QString> value = co_await m_storage->read(key);
    co_return value.has_value();
}

} // namespace sonorell
