#pragma once

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exceptions/http_exceptions.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

#include <chrono>
#include <functional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Waits on the event loop; tests replace it so that no real time passes.
using RetryDelay = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
QCoro::Task<void> timerDelay(std::chrono::milliseconds duration);

class SRRetryHandler {
public:
    static constexpr int kMaxAttempts = 3;

    explicit SRRetryHandler(RetryDelay delay = timerDelay)
        : m_delay(std::move(delay))
    {
    }

    // Runs the action up to three times, waiting the delay after every failure. Invalid
    // credentials are never retried: another attempt cannot make them valid.
    //
    // The action is a named function, never a temporary: GCC 12 destroys a capturing lambda that
    // is a temporary of a co_await expression twice, so "co_await tryAction([held] {...})"
    // released the captures twice. The overload for temporaries is deleted so that such a call
    // does not compile.
    template <typename T>
    QCoro::Task<T> tryAction(const std::function<QCoro::Task<T>()>& action, std::chrono::milliseconds delay)
    {
        return attempts<T>(action, delay);
    }
    template <typename T>
    QCoro::Task<T> tryAction(std::function<QCoro::Task<T>()>&& action, std::chrono::milliseconds delay)
        = delete;

private:
    // The action is copied into the frame: the caller's function may go before the last attempt.
    template <typename T>
    QCoro::Task<T> attempts(std::function<QCoro::Task<T>()> action, std::chrono::milliseconds delay)
    {
        int attempt = 0;
        std::exception_ptr lastError;
        while (true) {
            try {
                co_return co_await action();
            } catch (const InvalidUserCredentialException&) {
                Logger().warning(LogModule::exceptionHandling,
                    QStringLiteral("Invalid credentials detected – aborting retry immediately"));
                throw;
            } catch (...) {
                lastError = std::current_exception();
            }
            ++attempt;
            logFailure(lastError);
            co_await m_delay(delay);
            if (attempt >= kMaxAttempts) {
                break;
            }
        }
        throw SRWrappedException(
            lastError, Util::currentStackText(), QStringLiteral("Action failed multiple times Giving up."));
    }

    static void logFailure(const std::exception_ptr& error);

    RetryDelay m_delay;
};

} // namespace sonorell
