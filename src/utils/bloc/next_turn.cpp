/*
 * Resumes a waiting coroutine through a queued call on the application object, never inside
 * await_suspend.
 */
#include "utils/bloc/next_turn.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace sonorell {

void NextTurn::await_suspend(std::coroutine_handle<> waiter) const
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

} // namespace sonorell
