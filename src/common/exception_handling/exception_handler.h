#pragma once

#include "common/exception_handling/exception_data.h"
#include "common/exception_handling/exception_filter.h"
#include "common/exception_handling/presentation/exception_presentation.h"
#include "utils/logger/log_module.h"
#include "utils/time/timeout_scheduler.h"

#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class IDebugger;

// The one place where errors end: classify (severe, ignored), log, upload the log after a quiet
// period, print in developer mode and queue for presentation.
class SRExceptionHandler {
public:
    static constexpr const char* kTypeName = "SRExceptionHandler";
    static constexpr std::chrono::milliseconds kQuietPeriod{500};

    struct Dependencies {
        ITimeoutScheduler* scheduler = nullptr; // real time when null
        // The quiet-period timer's upload; the cloud log upload when unset.
        std::function<void(std::exception_ptr lastError, QString lastStack)> uploadWithError;
        std::function<void()> uploadWithoutError;
        std::shared_ptr<IDebugger> debugger;
    };

    SRExceptionHandler();
    explicit SRExceptionHandler(Dependencies dependencies);

    static SRExceptionHandler& instance();
    // Replaces the process-wide handler; tests only.
    static void setInstanceForTesting(std::unique_ptr<SRExceptionHandler> handler);

    // Registers the callbacks (contracts, state holders, detached tasks, Qt messages, terminate)
    // and starts `mainRun` without waiting for it.
    void runGuarded(std::function<QCoro::Task<void>()> mainRun);
    void registerCallbacks();
    // What the guarded run does with an error that left it: the top-level line, then the central
    // path.
    void handleTopLevelError(std::exception_ptr error);

    void reportError(std::exception_ptr error, const QString& message = {},
                     std::optional<QString> stack = std::nullopt);
    // Logged, uploaded and printed like any reported error, but never queued for a dialog: for
    // failures the user can do nothing about and that would otherwise greet every such start.
    void reportErrorWithoutDialog(std::exception_ptr error, const QString& message = {});
    static void contractsFailedCallback(const QString& message);
    void printExceptionToStdOut(const std::exception_ptr& error, const QString& stack) const;
    void sendToFirebase();

    SRExceptionData process(std::exception_ptr error, const QString& stack, const QString& message,
                            bool presented = true);
    void handleError(std::exception_ptr error, const QString& stack, const QString& message = {});
    bool isSevereException(const std::exception_ptr& error) const;

    SRExceptionPresentation& presentation() { return m_presentation; }
    const SRExceptionFilter& ignoreFilter() const { return m_ignoreFilter; }
    const SRExceptionFilter& severeFilter() const { return m_severeFilter; }

private:
    struct Made {
        SRException* exception;
        std::exception_ptr holder;
        QString stack;
    };
    Made makeSRException(const std::exception_ptr& error, const QString& stack, const QString& message) const;
    void startDebounce();
    void log(Level level, const QString& text) const;

    Dependencies m_deps;
    SRExceptionFilter m_severeFilter;
    SRExceptionFilter m_ignoreFilter;
    SRExceptionPresentation m_presentation;
    std::shared_ptr<void> m_debounce;
    std::exception_ptr m_lastError;
    std::optional<QString> m_lastStack;
    int m_nextId = 1;
};

} // namespace sonorell
