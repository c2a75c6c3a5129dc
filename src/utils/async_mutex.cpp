#include "utils/async_mutex.h"

#include <QTimer>

namespace sonorell {

bool AsyncMutex::LockAwaiter::await_ready() noexcept
{
    if (m_mutex.m_locked) {
        return false;
    }
    m_mutex.m_locked = true;
    return true;
}

void AsyncMutex::unlock()
{
    if (m_waiters.empty()) {
        m_locked = false;
        return;
    }
    // The lock passes straight to the next waiter, so nobody can overtake it in between.
    const std::coroutine_handle<> next = m_waiters.front();
    m_waiters.pop_front();
    QTimer::singleShot(0, [next] { next.resume(); });
}

} // namespace sonorell
