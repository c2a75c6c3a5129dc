#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <thread>

namespace sonorell::tests {

// Every thread of the pool held by long work until done() or, should the code under test wait
// for the pool, until a watchdog lets go after ten seconds and says so.
class HeldPool {
public:
    explicit HeldPool(QThreadPool& pool)
        : m_pool(pool)
        , m_busy(pool.maxThreadCount())
    {
        for (int i = 0; i < m_busy; ++i) {
            pool.start([this] {
                m_started.release();
                m_gate.acquire();
            });
        }
        m_started.acquire(m_busy);
        m_watchdog = std::thread([this] {
            for (int i = 0; i < 100 && !m_done; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (!m_done) {
                m_openedByWatchdog = true;
                m_gate.release(m_busy);
            }
        });
    }
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;
    ~HeldPool() { done(); }

    // Lets the pool go; whether the watchdog had to.
    bool done()
    {
        if (m_watchdog.joinable()) {
            m_done = true;
            m_watchdog.join();
            if (!m_openedByWatchdog) {
                m_gate.release(m_busy);
            }
            m_pool.waitForDone();
        }
        return m_openedByWatchdog;
    }

private:
    QThreadPool& m_pool;
    const int m_busy;
    QSemaphore m_gate;
    QSemaphore m_started;
    std::atomic<bool> m_done { false };
    std::atomic<bool> m_openedByWatchdog { false };
    std::thread m_watchdog;
};

} // namespace sonorell::tests
