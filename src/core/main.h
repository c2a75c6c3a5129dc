#pragma once

#include "common/utils/util.h"
#include "core/i_desktop_window.h"
#include "core/i_startup.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The body of the guarded run: the start-up components, then the application object.
class Main {
public:
    // What the entry hands over: the window of the widget layer, the factory that creates the
    // application object and gives it to the UI toolkit, and the host of the certificate fix
    // (empty: none).
    struct Entry {
        std::shared_ptr<IDesktopWindow> desktopWindow;
        std::function<void()> createApplication;
        QString certificateHost = Util::buildCertificateHost();
    };

    Main() = delete;

    // A component or application object that fails is handled as a top-level error; then the
    // failure is written to standard error (and the log, once it runs) and the process ends with
    // exit code 1.
    static QCoro::Task<void> run(Entry entry);
    static QCoro::Task<void> startUpComponents(const Entry& entry);
    // The start-up components in the order in which they must run: each relies on what the
    // earlier ones prepared.
    static std::vector<std::unique_ptr<IStartup>> createComponents(const Entry& entry);
    // Ends a start that cannot go on: standard error, the log once it runs, the start's failure
    // window, exit code 1. Also for a failure after the application object exists but before the
    // board is reached.
    static void endFailedStart(const std::exception_ptr& failure);

    // Shows the user why the start ends, in a window of its own that needs no theme, and returns
    // once the user closed it. The widget layer sets it before the start; unset, nothing shows.
    using FailureWindow = std::function<void(const QString& text)>;
    static void setFailureWindow(FailureWindow show);
    // What the failure window says: a blocked start's message as it stands; for any other failure
    // that the start failed, the error and where the log is.
    static QString failureText(const std::exception_ptr& failure);
    // What a start on a profile in use says where the program that runs there does not answer; the
    // start's argument, when given, is named as not opened.
    static QString alreadyRunningText(const std::optional<QString>& argument = std::nullopt);
    // ... where that program is still starting and took the request (printed, no window).
    static QString stillStartingText(const std::optional<QString>& argument);
    // ... where that program could not take the start's argument.
    static QString notTakenText(const QString& argument);
    // What a start says where the profile's lock was left by a program that no longer runs and
    // cannot be taken over from this account.
    static QString leftOverLockText(const QString& lockPath);
    static void showFailureWindow(const QString& text);
};

} // namespace sonorell
