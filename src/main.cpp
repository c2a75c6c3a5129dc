#include "common/exception_handling/exception_handler.h"
#include "common/widgets/desktop_window/desktop_window.h"
#include "common/widgets/guarded_application.h"
#include "common/widgets/start_failure/start_failure_window.h"
#include "core/main.h"
#include "core/navigation/received_link_workflow.h"
#include "core/profile_guard.h"
#include "core/platform_registrant.h"
#include "app/root_providers.h"
#include "app/view/sonorell_app.h"

#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    using namespace sonorell;
    // The handler exists before anything else so that even start-up failures reach it.
    SRExceptionHandler& handler = SRExceptionHandler::instance();
    // The banner web view's renderer shares its GL contexts with the window; Qt needs this before
    // the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SRGuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonorell"));
    RootProviders::registerProcessServices();
    Main::setFailureWindow(&StartFailureWindow::showAndWait);

    // One program per profile, for the whole run: a start on a profile in use writes nothing and
    // hands over to the program that runs. The guard goes last, after the program has closed.
    ProfileGuard guard(ProfileGuard::defaultFolder());
    // What later starts hand over may come while this start is still busy: it waits here for the
    // application.
    const auto links = std::make_shared<ReceivedLinkWorkflow>();
    links->listenTo(guard);
    try {
        switch (guard.acquire()) {
        case ProfileGuard::Outcome::acquired:
            break;
        case ProfileGuard::Outcome::handedOver:
            return 0;
        case ProfileGuard::Outcome::unreachable: {
            const QString text = Main::alreadyRunningText();
            std::fputs(
                (text.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n')).toUtf8().constData(), stderr);
            std::fflush(stderr);
            Main::showFailureWindow(text);
            return 1;
        }
        }
    } catch (...) {
        Main::endFailedStart(std::current_exception());
        return 1;
    }
    registerPlatformServices(desktopPlatformServices());

    // The application object fills the start-up's window; the window shows once the object, with
    // its root providers, is built, so the first frame already has them.
    auto window = std::make_shared<DesktopWindow>();
    QPointer<SonorellApp> application;
    QObject::connect(&guard, &ProfileGuard::activationRequested, &app, [window] { window->bringToFront(); });
    QObject::connect(&guard, &ProfileGuard::argumentReceived, &app, [window] { window->bringToFront(); });
    Main::Entry entry { window,
        [window, &application, links] { application = SonorellApp::showInWindow(*window, links); } };
    QTimer::singleShot(
        0, &app, [&handler, entry] { handler.runGuarded([entry] { return Main::run(entry); }); });
    const int code = QApplication::exec();
    // The download side closed with the last window, its transfers ended while the loop still
    // ran; the application shut its audio down when it quit. The pages and the state holders now
    // close while the engine and the database are still there; then the engine goes and the
    // database closes.
    delete application;
    return code;
}
