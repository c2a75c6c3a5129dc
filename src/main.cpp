#include "common/exception_handling/exception_handler.h"
#include "common/widgets/desktop_window/desktop_window.h"
#include "common/widgets/guarded_application.h"
#include "common/widgets/start_failure/start_failure_window.h"
#include "core/main.h"
#include "core/navigation/received_link_workflow.h"
#include "core/profile_guard.h"
#include "core/replaced_program.h"
#include "core/platform_registrant.h"
#include "platform/command_line_start_link_source.h"
#include "app/root_providers.h"
#include "app/view/sonorell_app.h"

#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void print(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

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

    // One program per profile, for the whole run: a start on a profile in use writes nothing and
    // hands over to the program that runs, its argument included. The guard goes last, after the
    // program has closed.
    ProfileGuard guard(ProfileGuard::defaultFolder());
    // While it shows, a later start brings it to the front and a file given to that start is not
    // taken.
    Main::setFailureWindow([&guard](const QString& text) {
        guard.setState(ProfileGuard::State::failing);
        StartFailureWindow::showAndWait(text, [&guard](StartFailureWindow& window) {
            QObject::connect(
                &guard, &ProfileGuard::activationRequested, &window, &StartFailureWindow::bringToFront);
        });
    });
    const std::optional<QString> argument
        = CommandLineStartLinkSource(QCoreApplication::arguments().mid(1)).argument();
    // What later starts hand over may come while this start is still busy: it waits here for the
    // application.
    const auto links = std::make_shared<ReceivedLinkWorkflow>();
    links->listenTo(guard);
    try {
        const auto endBlocked = [](const QString& text) {
            print(text);
            Main::showFailureWindow(text);
            return 1;
        };
        // A restart's new copy first waits for the program it replaces: that one is ending, so it
        // must not be asked to take over.
        ReplacedProgram::awaitEnd();
        switch (guard.acquire(argument)) {
        case ProfileGuard::Outcome::acquired:
            break;
        case ProfileGuard::Outcome::handedOver:
            return 0;
        case ProfileGuard::Outcome::startingThere:
            print(Main::stillStartingText(argument));
            return 0;
        case ProfileGuard::Outcome::refused:
            return endBlocked(argument ? Main::notTakenText(*argument) : Main::alreadyRunningText());
        case ProfileGuard::Outcome::unreachable:
            return endBlocked(Main::alreadyRunningText(argument));
        case ProfileGuard::Outcome::leftOver:
            return endBlocked(Main::leftOverLockText(guard.lockPath()));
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
    Main::Entry entry { window, [window, &application, &guard, links] {
        application = SonorellApp::showInWindow(*window, links);
        guard.setState(ProfileGuard::State::running);
    } };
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
