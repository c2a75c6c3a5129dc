#include "common/exception_handling/exception_handler.h"
#include "common/widgets/desktop_window/desktop_window.h"
#include "common/widgets/guarded_application.h"
#include "core/app/root_providers.h"
#include "core/main.h"
#include "core/platform_registrant.h"

#include <QTimer>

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
    registerPlatformServices(desktopPlatformServices());

    // Until the application object exists, creating it means building the root providers and
    // showing the start-up's window.
    auto window = std::make_shared<DesktopWindow>();
    std::unique_ptr<RootProviders> roots;
    Main::Entry entry { window, [window, &roots] {
                           roots = std::make_unique<RootProviders>(RootProviders::programScope());
                           window->show();
                       } };
    QTimer::singleShot(
        0, &app, [&handler, entry] { handler.runGuarded([entry] { return Main::run(entry); }); });
    const int code = QApplication::exec();
    // The state holders close while the engine and the database are still there.
    roots.reset();
    return code;
}
