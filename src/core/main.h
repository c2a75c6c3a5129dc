#pragma once

#include "common/utils/util.h"
#include "core/i_desktop_window.h"
#include "core/i_startup.h"

#include <exception>
#include <functional>
#include <memory>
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
    // Ends a start that cannot go on: standard error, the log once it runs, exit code 1. Also for
    // a failure after the application object exists but before the board is reached.
    static void endFailedStart(const std::exception_ptr& failure);
};

} // namespace sonorell
