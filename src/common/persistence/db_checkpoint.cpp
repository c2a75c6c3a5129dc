#include "common/persistence/db_checkpoint.h"

#include "common/persistence/db_index.h"

#include <chrono>

#include <sqlcipher/sqlite3.h>

namespace sonorell {

DbCheckpointer::DbCheckpointer(const QString& path, const QByteArray& key)
    : m_path(path)
    , m_key(key)
{
    m_thread = std::thread([this] { run(); });
}

DbCheckpointer::~DbCheckpointer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
    m_key.fill('\0');
}

void DbCheckpointer::request()
{
    {
        const std::lock_guard lock(m_mutex);
        ++m_requested;
    }
    m_changed.notify_all();
}

void DbCheckpointer::waitUntilDone()
{
    std::unique_lock lock(m_mutex);
    const quint64 wanted = m_requested;
    m_changed.wait(lock, [&] { return m_done >= wanted || m_stopping; });
}

void DbCheckpointer::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_requested > m_done || m_stopping; });
        if (m_stopping) {
            break;
        }
        // Let a burst of commits (an install run writes two a package) end first.
        m_changed.wait_for(lock, std::chrono::milliseconds(kGatherMs), [&] { return m_stopping; });
        if (m_stopping) {
            break;
        }
        const quint64 covered = m_requested;
        lock.unlock();
        checkpoint();
        lock.lock();
        m_done = covered;
        m_changed.notify_all();
    }
    lock.unlock();
    if (m_handle != nullptr) {
        sqlite3_close(m_handle);
        m_handle = nullptr;
    }
    const std::lock_guard stopped(m_mutex);
    m_done = m_requested;
    m_changed.notify_all();
}

void DbCheckpointer::checkpoint()
{
    if (m_handle == nullptr) {
        // Until its first read a connection's checkpoint does nothing.
        const int rc = dbkey::openKeyed(m_path, m_key, "SELECT count(*) FROM sqlite_master", &m_handle);
        if (rc != SQLITE_OK) {
            sqlite3_close(m_handle);
            m_handle = nullptr;
            return;
        }
    }
    // Passive: it never waits for the event loop's connection, which may write meanwhile; what a
    // reader still needs stays in the log until the next checkpoint. A failure (the file busy in
    // another way) leaves the log as it is, and the next commit asks again.
    sqlite3_wal_checkpoint_v2(m_handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

} // namespace sonorell
