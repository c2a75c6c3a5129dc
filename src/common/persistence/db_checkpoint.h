#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace sonorell {

// Carries the committed writes of the database's write-ahead log into the database file on a
// thread of its own, through a connection of its own. The event loop's connection commits without
// waiting for the disk (a commit is durable once this has run, shortly after); a checkpoint waits
// for the disk twice, which on a busy disk took hundreds of milliseconds of the event loop.
class DbCheckpointer {
public:
    // Commits that come this close together are carried over in one checkpoint.
    static constexpr int kGatherMs = 100;

    DbCheckpointer(const QString& path, const QByteArray& key);
    // Stops the thread after the checkpoint it is running, if any.
    ~DbCheckpointer();
    DbCheckpointer(const DbCheckpointer&) = delete;
    DbCheckpointer& operator=(const DbCheckpointer&) = delete;

    // A commit has been made: a checkpoint follows.
    void request();
    // Returns once every commit requested before the call has been checkpointed (or the attempt
    // failed: the file stays consistent and the next commit asks again).
    void waitUntilDone();

private:
    void run();
    void checkpoint();

    const QString m_path;
    QByteArray m_key;
    sqlite3* m_handle = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Requests counted, and how many of them the last finished checkpoint covered.
    quint64 m_requested = 0;
    quint64 m_done = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace sonorell
