/*
 * Takes errors from contracts, state holders, detached tasks, Qt messages and std::terminate and
 * runs them through process(). There a foreign error is wrapped and its severity rated; an ignored
 * one then gets an info line only, while the others are logged, printed and, unless the caller
 * opted out, queued for presentation. Each error that is not ignored also schedules
 * sendToFirebase(), which uploads the log with the last such error. registerCallbacks() has to run
 * before those sources can report here, and runGuarded() calls it before starting the main task.
 */
#include "common/exception_handling/exception_handler.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/services/crashlytics/crashlytics.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "platform/i_debugger.h"
#include "platform/system_debugger.h"
#include "utils/bloc/bloc_base.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace sonorell {

namespace {

// The single owner of the process-wide handler, shared by instance() and setInstanceForTesting().
// The static is local to the function, so it is constructed on first use, whatever the order of
// static initialisation.
std::unique_ptr<SRExceptionHandler>& slot()
{
    static std::unique_ptr<SRExceptionHandler> handler;
    return handler;
}

// What a failed contract reports as its error.
class AssertionNotThrown : public ExceptionBase {
public:
    // The reported type name is "String", not the class name, so a type filter for failed
    // contracts has to use that. The class derives from ExceptionBase and not from SRException,
    // hence makeSRException() wraps it like a foreign error.
    SR_EXCEPTION_ROOT(String)
    QString toString() const override { return QStringLiteral("Assertion failed but not thrown"); }
};

void handleQtMessage(QtMsgType type, const QString& text)
{
    switch (type) {
    case QtDebugMsg:
        Logger().at("Qt").level(Level::debug).log(text);
        return;
    case QtInfoMsg:
        Logger().at("Qt").level(Level::info).log(text);
        return;
    case QtWarningMsg:
        Logger().at("Qt").level(Level::warning).log(text);
        return;
    // These two become errors on the central path, with the Qt text as the error and the fixed
    // sentence as its message. The milder types above are only logged.
    case QtCriticalMsg:
    case QtFatalMsg:
        SRExceptionHandler::instance().reportError(std::make_exception_ptr(PlainException(text)),
                                                   QStringLiteral("Error reported by the Qt UI framework"));
        return;
    }
}

// Qt parts, the network stack and media back ends report from their own threads, but the logger
// and the handler belong to the event loop: such messages are handed over to it.
void qtMessageHandler(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text)
{
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no event loop to hand over to, so the message is
    // handled on the calling thread.
    if (application == nullptr || QThread::currentThread() == application->thread()) {
        handleQtMessage(type, text);
        return;
    }
    if (type == QtFatalMsg) {
        // Qt ends the process as soon as this returns; the event loop would never see it.
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    // The lambda owns a copy of the text, because it runs after this function has returned.
    QMetaObject::invokeMethod(application, [type, text] { handleQtMessage(type, text); }, Qt::QueuedConnection);
}

[[noreturn]] void onTerminate()
{
    // An exception nobody caught: record it while the log can still take it, then stop.
    if (const std::exception_ptr error = std::current_exception()) {
        SRExceptionHandler::instance().process(error, Util::currentStackText(), QStringLiteral("Uncaught exception"));
    }
    // abort() need not flush stdio buffers, so what process() has just printed could be lost
    // without this.
    std::fflush(stdout);
    std::abort();
}

} // namespace

SRExceptionHandler::SRExceptionHandler() : SRExceptionHandler(Dependencies{}) {}

SRExceptionHandler::SRExceptionHandler(Dependencies dependencies) : m_deps(std::move(dependencies))
{
    // contractsFailedCallback() uses the debugger without a null check and relies on this default.
    if (!m_deps.debugger) {
        m_deps.debugger = std::make_shared<SystemDebugger>();
    }
    m_severeFilter.add({QStringLiteral("KesaEngineNotCreatedException"), std::nullopt, {}});
    m_severeFilter.add({QStringLiteral("KesaEngineAlreadyInstantiated"), std::nullopt, {}});
    m_severeFilter.add({QStringLiteral("KesaApiErrorException"), std::nullopt, {}});
    // Decided per error, so that switching developer mode on or off takes effect at once.
    m_severeFilter.add({QStringLiteral("DbException"), std::nullopt, [] { return Util::isDeveloper(); }});

    // Qt has no key-event assertions of this kind; the patterns stay for their counterparts.
    m_ignoreFilter.add({std::nullopt, QStringLiteral("Failed assertion.*RawKeyDownEvent.*RawKeyEventDataWindows"), {}});
    m_ignoreFilter.add({std::nullopt, QStringLiteral("Failed assertion.*A KeyDownEvent is dispatched"), {}});
    m_ignoreFilter.add({QStringLiteral("SRTestException"), std::nullopt, {}});
    m_ignoreFilter.add({QStringLiteral("SRNetworkException"), std::nullopt, {}});
    m_ignoreFilter.add({QStringLiteral("SRNoInternetException"), std::nullopt, {}});
    m_ignoreFilter.add({std::nullopt, QStringLiteral("Unable to load asset.*assets/images/universe"), {}});
    m_ignoreFilter.add({QStringLiteral("InvalidUserCredentialException"), std::nullopt, {}});
    m_ignoreFilter.add({std::nullopt, QStringLiteral("(WebEngine|WebView).*(failed to create|cannot create)"), {}});
}

SRExceptionHandler& SRExceptionHandler::instance()
{
    if (!slot()) {
        slot() = std::make_unique<SRExceptionHandler>();
    }
    return *slot();
}

// Any reference obtained from instance() earlier dangles after this call. Passing null makes the
// next instance() build a default handler.
void SRExceptionHandler::setInstanceForTesting(std::unique_ptr<SRExceptionHandler> handler)
{
    slot() = std::move(handler);
}

void SRExceptionHandler::registerCallbacks()
{
    // Contracts report through the callback instead of throwing. The callback receives only a
    // message, so contractsFailedCallback() makes the error object itself.
    Contracts::setThrowEnabled(false);
    Contracts::setFailureCallback(&SRExceptionHandler::contractsFailedCallback);
    // instance() is called inside the lambda, not captured as a reference, so a handler replaced
    // later still gets the errors.
    BlocBase::setErrorReporter([](std::exception_ptr error) { instance().reportError(error); });
    setDetachedErrorSink([](std::exception_ptr error) {
        instance().process(error, Util::currentStackText(), QStringLiteral("Platform dispatcher exception"));
    });
    qInstallMessageHandler(qtMessageHandler);
    std::set_terminate(onTerminate);
}

void SRExceptionHandler::runGuarded(std::function<QCoro::Task<void>()> mainRun)
{
    registerCallbacks();
    // The function is passed as a parameter and not captured: parameters are moved into the
    // coroutine frame, while captures would stay in `guarded`, which is gone once runGuarded()
    // returns. The frame also keeps alive whatever mainRun itself captured, for as long as the
    // main task is suspended.
    auto guarded = [](std::function<QCoro::Task<void>()> run) -> QCoro::Task<void> {
        try {
            co_await run();
        } catch (...) {
            instance().handleTopLevelError(std::current_exception());
        }
    };
    startDetached(guarded(std::move(mainRun)));
}

void SRExceptionHandler::handleTopLevelError(std::exception_ptr error)
{
    log(Level::error, QStringLiteral("--- Error caught on top level: main function ---"));
    handleError(std::move(error), Util::currentStackText(1));
}

void SRExceptionHandler::reportError(std::exception_ptr error, const QString& message, std::optional<QString> stack)
{
    process(std::move(error), stack.value_or(Util::currentStackText(1)), message);
}

void SRExceptionHandler::reportErrorWithoutDialog(std::exception_ptr error, const QString& message)
{
    process(std::move(error), Util::currentStackText(1), message, false);
}

// The debugger gets its break before anything is processed, so execution stops while the failed
// contract is still on the call stack.
void SRExceptionHandler::contractsFailedCallback(const QString& message)
{
    SRExceptionHandler& handler = instance();
    handler.m_deps.debugger->breakIntoDebugger();
    handler.process(std::make_exception_ptr(AssertionNotThrown()), Util::currentStackText(1), message);
}

void SRExceptionHandler::printExceptionToStdOut(const std::exception_ptr& error, const QString& stack) const
{
    Util::print(QStringLiteral("An exception occurred: ") + errorText(error));
    Util::print(stack);
}

bool SRExceptionHandler::isSevereException(const std::exception_ptr& error) const
{
    return m_severeFilter.isFiltered(error);
}

// Gives every error an SRException face. `error` must not be null, because it is rethrown to find
// its type. For our own exceptions the holder remains the error itself; for a foreign one it
// becomes the new wrapper, so that `exception` and `holder` refer to the same object.
SRExceptionHandler::Made SRExceptionHandler::makeSRException(const std::exception_ptr& error, const QString& stack,
                                                             const QString& message) const
{
    Made made{nullptr, error, stack};
    try {
        std::rethrow_exception(error);
    } catch (SRWrappedException& wrapped) {
        // Severity is judged by the error inside, since the filter would otherwise see only the
        // wrapper's type name. The flag can be raised here but not cleared: one set by the thrower
        // survives. This clause must precede the SRException one, which would catch wrappers too.
        wrapped.setSevere(wrapped.isSevere() || isSevereException(wrapped.wrappedError()));
        made.exception = &wrapped;
        made.stack = wrapped.wrappedStack();
    } catch (SRException& own) {
        own.setSevere(own.isSevere() || isSevereException(error));
        made.exception = &own;
    } catch (...) {
        // The wrapper is thrown once as well, because an exception_ptr gives access to its object
        // only through a catch clause.
        auto wrapper = std::make_exception_ptr(SRWrappedException(error, stack));
        try {
            std::rethrow_exception(wrapper);
        } catch (SRWrappedException& created) {
            created.setSevere(isSevereException(error));
            made.exception = &created;
            made.holder = wrapper;
        }
    }
    if (!message.isEmpty()) {
        const QString old = made.exception->message();
        // The newest context goes first: "Opening preset" reported for an exception saying "Load
        // failed" gives "Opening preset", a line break, then "Load failed".
        made.exception->setMessage(old.isEmpty() ? message : message + QLatin1Char('\n') + old);
    }
    return made;
}

SRExceptionData SRExceptionHandler::process(std::exception_ptr error, const QString& stack, const QString& message,
                                            bool presented)
{
    const Made made = makeSRException(error, stack, message);
    SRExceptionData data;
    // Ignored errors use up an id too, so the ids in the error log can have gaps.
    data.id = m_nextId++;
    data.error = error;
    data.stack = made.stack;
    data.exception = made.exception;
    data.exceptionHolder = made.holder;
    data.message = message;

    // The filter gets the original error and not the wrapper, so foreign errors are matched by
    // their own type name and text. Returning here leaves the last error, the timer, the printout
    // and the presentation untouched.
    if (m_ignoreFilter.isFiltered(error)) {
        log(Level::info, QStringLiteral("Exception ignored. Type: ") + errorTypeName(error) + QStringLiteral(", Text: ")
                             + errorText(error));
        return data;
    }
    log(Level::error, data.toString());
    // Must be set before the timer can fire. A later error overwrites the pair, so of several
    // errors within one quiet period only the last accompanies the upload, while each has its own
    // log entry.
    m_lastError = error;
    m_lastStack = stack;
    startDebounce();
    printExceptionToStdOut(error, data.stack);
    if (presented) {
        m_presentation.addToShow(data);
    }
    return data;
}

void SRExceptionHandler::handleError(std::exception_ptr error, const QString& stack, const QString& message)
{
    process(std::move(error), stack, message);
}

void SRExceptionHandler::startDebounce()
{
    ITimeoutScheduler& scheduler = m_deps.scheduler != nullptr ? *m_deps.scheduler : defaultTimeoutScheduler();
    // The new timer's handle replaces the previous one in m_debounce. The callback holds a plain
    // `this`, so the handler has to outlive a pending timer.
    m_debounce = scheduler.schedule(kQuietPeriod, [this] { sendToFirebase(); });
    Logger().info(LogModule::logger, QStringLiteral("Debounce timer started"));
}

namespace {

// An upload that fails is only logged: it must not come back into the central path and start
// another upload.
template <typename T>
QCoro::Task<void> uploadLoggingFailure(QCoro::Task<T> upload)
{
    // An exception leaving a detached task goes to the sink set in registerCallbacks(), which
    // calls process() and so schedules the next upload. The task is taken by value to live in this
    // coroutine's frame while it is awaited.
    try {
        co_await std::move(upload);
    } catch (...) {
        Logger().warning(LogModule::logger, QStringLiteral("Log upload failed: ") + errorText(std::current_exception()));
    }
}

} // namespace

void SRExceptionHandler::sendToFirebase()
{
    // The timer starts only after process() has stored an error, so it takes this branch. The
    // uploads without an error serve a direct call made before any error was recorded. The stored
    // pair is kept after sending, so a further call sends it again.
    if (m_lastError && m_lastStack.has_value()) {
        if (m_deps.uploadWithError) {
            m_deps.uploadWithError(m_lastError, *m_lastStack);
        } else {
            startDetached(uploadLoggingFailure(Crashlytics::uploadLogToStorageAndCrashlytics(m_lastError, *m_lastStack)));
        }
    } else if (m_deps.uploadWithoutError) {
        m_deps.uploadWithoutError();
    } else {
        startDetached(uploadLoggingFailure(Crashlytics::uploadLogToStorage()));
    }
    Logger().info(LogModule::logger, QStringLiteral("Debounce timer elapsed: Log sent"));
}

void SRExceptionHandler::log(Level level, const QString& text) const
{
    // Errors can arrive before the logger is set up; they then skip the log, but process() still
    // carries on with its other steps.
    if (!Logger::isInitialised()) {
        return;
    }
    Logger().at(kTypeName).level(level).log(text);
}

} // namespace sonorell
