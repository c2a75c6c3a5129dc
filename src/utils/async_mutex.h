#pragma once

#include <coroutine>
#include <deque>

namespace sonorell {

// An exclusive lock for coroutines on one event loop. Waiters get it in the order in which
// they asked; a waiter is resumed from the event loop, never inside unlock().
class AsyncMutex {
public:
    class Guard {
    public:
        explicit Guard(AsyncMutex* mutex) : m_mutex(mutex) {}
        Guard(Guard&& other) noexcept : m_mutex(other.m_mutex) { other.m_mutex = nullptr; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Guard& operator=(Guard&&) = delete;
        ~Guard()
        {
            if (m_mutex != nullptr) {
                m_mutex->unlock();
            }
        }

    private:
        AsyncMutex* m_mutex;
    };

    class LockAwaiter {
    public:
        explicit LockAwaiter(AsyncMutex& mutex) : m_mutex(mutex) {}
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> waiter) { m_mutex.m_waiters.push_back(waiter); }
        Guard await_resume() noexcept { return Guard(&m_mutex); }

    private:
        AsyncMutex& m_mutex;
    };

    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex&) = delete;
    AsyncMutex& operator=(const AsyncMutex&) = delete;

    // co_await lock() gives a guard that holds the lock until it is destroyed.
    LockAwaiter lock() { return LockAwaiter(*this); }
    bool isLocked() const { return m_locked; }

private:
    void unlock();

    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};

} // namespace sonorell
