#include "common/utils/task_utils.h"

#include "common/exception_handling/base_exception.h"
#include "utils/logger/logger.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace sonorell {

QThreadPool& backgroundThreads()
{
    static QThreadPool pool;
    static const bool sized = [] {
        // As many as the global pool: the work that ran there before runs here now.
        pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

namespace {

DetachedErrorSink& sink()
{
    static DetachedErrorSink instance;
    return instance;
}

// The task frame owns itself: QCoro destroys a finished, detached frame.
QCoro::Task<void> runGuardedDetached(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportDetachedError(std::current_exception());
    }
}

} // namespace

void setDetachedErrorSink(DetachedErrorSink newSink) { sink() = std::move(newSink); }

void reportDetachedError(std::exception_ptr error)
{
    if (sink()) {
        sink()(error);
        return;
    }
    Logger().at("TaskUtils").level(Level::error).log(QStringLiteral("Unhandled error of a detached task: ")
                                                        + errorText(error));
}

void startDetached(QCoro::Task<void> task)
{
    // QCoro tasks start eagerly and keep running when the Task object is dropped.
    auto runner = runGuardedDetached(std::move(task));
    Q_UNUSED(runner);
}

} // namespace sonorell
