/*
 * Supplies the wait and the log entry that the retry loop uses between attempts.
 */
#include "common/utils/retry_handler.h"

#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace sonorell {

QCoro::Task<void> timerDelay(std::chrono::milliseconds duration)
{
    // The timer lives in the coroutine frame, so it survives the suspension until it fires.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

void SRRetryHandler::logFailure(const std::exception_ptr& error)
{
    Logger().error(LogModule::exceptionHandling, QStringLiteral("Action failed. Exception:") + errorText(error)
                                                     + QStringLiteral("\nRepeating action, trying next attempt ..."));
}

} // namespace sonorell
