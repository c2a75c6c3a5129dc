/*
 * Drives the start from the first component to the application object, and turns a failure on that
 * path into a report and an exit. run() awaits the components, then creates the application; an
 * exception from either reaches endFailedStart(), which reports to standard error, the log and the
 * failure window in turn. The window is a callback that has to be set beforehand to be seen. The
 * remaining functions compose the texts for starts that end early or hand over to a running
 * program.
 */
#include "core/main.h"

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/exception_handling/exceptions/startup_exceptions.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/uri_handling/url_util.h"
#include "common/utils/util.h"
#include "core/back_action.h"
#include "core/component_startup.h"
#include "core/startup/bloc_observer_startup.h"
#include "core/startup/db_startup.h"
#include "core/startup/desktop_window_startup.h"
#include "core/startup/engine_startup.h"
#include "core/startup/file_manager_startup.h"
#include "core/startup/firesbase_startup.h"
#include "core/startup/ios_disable_backup_startup.h"
#include "core/startup/ios_intent_startup.h"
#include "core/startup/logger_startup.h"
#include "core/startup/miscellaneous_startup.h"
#include "core/startup/preferences_startup.h"
#include "core/startup/preseeded_content_startup.h"
#include "core/startup/service_locator_startup.h"
#include "core/startup/system_orientation_startup.h"
#include "core/startup/ui_binding_startup.h"
#include "utils/logger/logger.h"

#include <QFileInfo>

#include <cstdio>

namespace sonorell {

namespace {

// A function-local static, made at its first use and empty until setFailureWindow() fills it; the
// reference lets setter and caller share the one object.
Main::FailureWindow& failureWindow()
{
    static Main::FailureWindow show;
    return show;
}

// A link may carry a demo code, which is never shown.
QString shownArgument(const QString& argument)
{
    return QFileInfo::exists(argument) ? argument : UrlUtil::redactLink(argument);
}

} // namespace

// The entry is taken by value, so it lives in the coroutine's frame and the reference passed to
// startUpComponents() holds across suspensions.
QCoro::Task<void> Main::run(Entry entry)
{
    std::exception_ptr failure;
    try {
        co_await startUpComponents(entry);
        co_await handOverBackAction();
        // Reached only when each component has completed, so a failed start reports no AppStart.
        UsageTracker::instance().report(UsageEvent::AppStart);
        entry.createApplication();
    } catch (...) {
        // The pointer keeps the exception alive after the handler ends, and the failure is dealt
        // with outside it.
        failure = std::current_exception();
    }
    if (failure) {
        SRExceptionHandler::instance().handleTopLevelError(failure);
        endFailedStart(failure);
    }
}

// Goes from the channel that needs no preparation to those that do. The exit comes last because it
// would take the window away before the user had read it.
void Main::endFailedStart(const std::exception_ptr& failure)
{
    // Without this the process would run on with no window and nothing to close.
    const QString line = QStringLiteral("Start-up failed: ") + errorText(failure);
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
    // Flushed now because the failure window can hold the process here until the user closes it.
    std::fflush(stderr);
    // Before the logger's component a log line would only be held for an initialisation that
    // never comes.
    if (Logger::isInitialised()) {
        Logger().error(LogModule::startup, line);
    }
    showFailureWindow(failureText(failure));
    Util::exitProcess(1);
}

void Main::setFailureWindow(FailureWindow show)
{
    failureWindow() = std::move(show);
}

void Main::showFailureWindow(const QString& text)
{
    // An empty std::function would throw when called, so an unset window is skipped.
    if (failureWindow()) {
        failureWindow()(text);
    }
}

// Rethrows the failure to tell its type: a StartupBlockedException returns its own message,
// anything else passes the empty handler and gets the general text. The pointer must not be null,
// as std::rethrow_exception requires.
QString Main::failureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const StartupBlockedException& blocked) {
        return blocked.message();
    } catch (...) {
    }
    QString text = QStringLiteral("Sonorell could not start.\n\n") + errorText(failure);
    // An uninitialised logger and an empty path both count as no log, so the text never names a
    // blank location.
    const QString log = Logger::isInitialised() ? Logger::logPath() : QString();
    text += log.isEmpty() ? QStringLiteral("\n\nNo log was written: the start ended before the log began.")
                          : QStringLiteral("\n\nThe log of this start: ") + log;
    return text;
}

QString Main::alreadyRunningText(const std::optional<QString>& argument)
{
    // The last paragraph appears only with an argument. The path of an existing file is shown
    // whole; anything else goes through the redaction first.
    return QStringLiteral("Sonorell is already running on this profile, but it does not answer.\n\n"
                          "Close it, or wait until it responds, before you start Sonorell again.")
        + (argument ? QStringLiteral("\n\nNot opened: ") + shownArgument(*argument) : QString());
}

QString Main::stillStartingText(const std::optional<QString>& argument)
{
    return QStringLiteral("Sonorell is still starting on this profile and will come up there.")
        + (argument ? QStringLiteral("\n\nHanded over to it: ") + shownArgument(*argument) : QString());
}

QString Main::notTakenText(const QString& argument)
{
    // The argument is not optional here, so the text always names what was not opened.
    return QStringLiteral("Sonorell is running on this profile but could not take this file or link, so "
                          "it was not opened.\n\nNot opened: ")
        + shownArgument(argument)
        + QStringLiteral("\n\nIf Sonorell shows why its start failed, close that window, then open the "
                         "file or link again.");
}

QString Main::leftOverLockText(const QString& lockPath)
{
    return QStringLiteral("Sonorell cannot start: a lock left over by a program that no longer runs keeps "
                          "this profile, and this account cannot remove it.\n\nRemove the file (as the "
                          "account that owns it, or an administrator), then start Sonorell again.\n\n"
                          "File: ")
        + lockPath;
}

QCoro::Task<void> Main::startUpComponents(const Entry& entry)
{
    // The sequence lives in this coroutine's frame, so the components exist until the last one has
    // finished and are then destroyed together.
    ComponentStartup startup(createComponents(entry));
    co_await startup.startup();
}

// Only builds the list; nothing starts until ComponentStartup awaits it. A new component belongs
// after all those it relies on.
std::vector<std::unique_ptr<IStartup>> Main::createComponents(const Entry& entry)
{
    std::vector<std::unique_ptr<IStartup>> components;
    components.push_back(std::make_unique<UiBindingStartup>());
    components.push_back(std::make_unique<DesktopWindowStartup>(entry.desktopWindow));
    components.push_back(std::make_unique<PreferencesStartup>());
    components.push_back(std::make_unique<FileManagerStartup>());
    // Failures of the four components above come before the log: if FileManagerStartup throws,
    // this one never runs, and the failure is told by standard error and the window alone.
    components.push_back(std::make_unique<LoggerStartup>());
    components.push_back(std::make_unique<ServiceLocatorStartup>());
    components.push_back(std::make_unique<SystemOrientationStartup>());
    components.push_back(std::make_unique<EngineStartup>());
    components.push_back(std::make_unique<FiresbaseStartup>());
    components.push_back(std::make_unique<BlocObserverStartup>());
    components.push_back(std::make_unique<PreseededContentStartup>());
    components.push_back(std::make_unique<DbStartup>());
    components.push_back(std::make_unique<IosDisableBackupStartup>());
    components.push_back(std::make_unique<MiscellaneousStartup>(entry.certificateHost));
    components.push_back(std::make_unique<IosIntentStartup>());
    return components;
}

} // namespace sonorell
