// Process start to the home page shown and on to the universe start-up form: the program cold (a
// fresh profile) and warm (the same profile again, its library installed), beside a bare Qt window
// started the same way. Each iteration starts a new process (this program in a child mode) and stops
// the clock when the child reports the first paint of the widget measured (of the window, for the
// bare one). The child reports the network as down, so no start waits for the back end. Run it
// inside a session with a Secret Service:
// tests/support/with_secret_service.sh build/bench/bench_startup_bench
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"
#include "common/exception_handling/exception_handler.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/desktop_window/desktop_window.h"
#include "common/widgets/guarded_application.h"
#include "core/main.h"
#include "core/platform_registrant.h"
#include "core/global_data/global_data.h"
#include "engine_binding/native/kesa_native_api.h"
#include "installed_library.h"
#include "platform/i_connectivity.h"
#include "platform/process_exit.h"
#include "platform/secure_store/keychain_secure_store.h"
#include "utils/service_locator/service_locator.h"
#include "app/view/sonorell_app.h"
#include "smoke.h"
#include "support/sample_profile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

using namespace sonorell;

namespace {

constexpr const char* kSonorellMode = "--child-sonorell";
constexpr const char* kBareMode = "--child-bare";
constexpr int kChildTimeoutMs = 60000;
// The widgets whose first frame a start is measured to: the home page, and the universe start-up
// form the home page's recovery opens over it.
constexpr const char* kHomePage = "home_page";
constexpr const char* kUniverseForm = "universe_screen_startup_screen";

// Reports the first paint of the widgets it watches (or, with an object name, the first frame of
// the widget of that name anywhere in the program) and ends the child.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QString objectName = {})
        : m_objectName(std::move(objectName))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_reported && isWatched(watched)) {
            m_reported = true;
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A frame of the named widget is a paint of it or of any widget inside it, as the program's
    // runAfterFirstFrame counts it: Qt does not paint a widget wholly covered by an opaque child,
    // and the home page is covered by the soundboard's scaffold.
    bool isWatched(QObject* watched) const
    {
        if (m_objectName.isEmpty()) {
            return true;
        }
        if (!watched->isWidgetType()) {
            return false;
        }
        for (auto* widget = static_cast<QWidget*>(watched); widget; widget = widget->parentWidget()) {
            if (widget->objectName() == m_objectName) {
                return true;
            }
        }
        return false;
    }

    QString m_objectName;
    bool m_reported = false;
};

// No connection: the user's sign-in fails at once instead of waiting for the back end.
class Offline final : public IConnectivity {
public:
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override
    {
        co_return QList<ConnectivityResult> { ConnectivityResult::none };
    }
};

// The program as its entry starts it, with the engine stand-in from the build and without the
// certificate request, whose time is the network's; it ends at the first frame of the widget named
// by the argument after the mode.
int runSonorell(int argc, char** argv)
{
    const QString measured = QString::fromLatin1(argc >= 3 ? argv[2] : kHomePage);
    SRExceptionHandler& handler = SRExceptionHandler::instance();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SRGuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonorell"));
    registerPlatformServices(desktopPlatformServices());
    KesaNativeAPI::setLibraryDirectory(QStringLiteral(SONORELL_ENGINE_LIBRARY_DIR));
    // What the program's entry registers, with no connection in place of the platform's.
    ServiceLocator::instance().registerSingleton<IProcessExit>(std::make_shared<ProcessExit>());
    ServiceLocator::instance().registerSingleton<IConnectivity>(std::make_shared<Offline>());

    FirstPaint firstPaint(measured);
    app.installEventFilter(&firstPaint);
    // The application object in the start-up's window, as the program's entry makes it.
    auto window = std::make_shared<DesktopWindow>();
    QPointer<SonorellApp> application;
    Main::Entry entry { window, [window, &application] { application = SonorellApp::showInWindow(*window); },
        QString() };
    QTimer::singleShot(
        0, &app, [&handler, entry] { handler.runGuarded([entry] { return Main::run(entry); }); });
    const int code = QApplication::exec();
    delete application;
    return code;
}

int runBare(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    QWidget window;
    window.installEventFilter(&firstPaint);
    window.show();
    return QApplication::exec();
}

// The developer run's placeholders (the back end is never reached) with a database key of the
// benchmark's own, so that the filled database can be written beforehand.
const QString& protectedSettings()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QFile placeholders(QStringLiteral(SONORELL_SOURCE_DIR "/scripts/dev_protected_settings.json"));
        placeholders.open(QIODevice::ReadOnly);
        nlohmann::json settings = nlohmann::json::parse(placeholders.readAll().toStdString());
        settings["DbKey"]
            = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32";
        const QString written = dir.filePath(QStringLiteral("protected_settings.json"));
        QFile file(written);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(settings.dump()));
        return written;
    }();
    return path;
}

// Starts this program in `mode` with `home` as the user's profile; the time from the start to the
// first paint of the widget named `measured` the child reports, or none when nothing was shown.
std::optional<double> startToShown(const char* mode, const QString& home, const char* measured)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("SONORELL_PROTECTED_SETTINGS"), protectedSettings());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);

    const auto begin = std::chrono::steady_clock::now();
    child.start(QCoreApplication::applicationFilePath(),
        { QString::fromLatin1(mode), QString::fromLatin1(measured) });
    bool shown = false;
    while (!shown && child.waitForReadyRead(kChildTimeoutMs)) {
        shown = child.readAllStandardOutput().contains("shown\n");
    }
    const auto end = std::chrono::steady_clock::now();
    child.waitForFinished(kChildTimeoutMs);
    if (!shown) {
        return std::nullopt;
    }
    return std::chrono::duration<double>(end - begin).count();
}

// A profile as a user's library leaves it: the sample content installed as a first start installs
// it, through the real queue, and a library of 2,000 more aliases with their variants, files and
// music map written by the program's own mappers, every record readable; the terms accepted. The
// automatic update check is off in the secure store (the only one of this run): with the network
// down it would hold the start at the network alert.
const QString& filledProfile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QByteArray key;
        for (int i = 1; i <= 32; ++i) {
            key.append(static_cast<char>(i));
        }
        const bool installed = tests::prepareSampleProfile(dir.path(), key, [] {
            bench::InstalledLibrary library(
                bench::kLibraryAliases, GlobalData::instance().filePaths.contentPath);
        });
        if (!installed) {
            return QString();
        }
        PersistentStorage storage(std::make_shared<KeychainSecureStore>());
        waitForTask(storage.writeBool(
            QString::fromLatin1(PersistentStorageKeys::autoContentUpdateCheckEnabled), false));
        return dir.path();
    }();
    return path;
}

void StartToShown(benchmark::State& state, const char* mode, bool filled, const char* measured)
{
    if (filled && filledProfile().isEmpty()) {
        state.SkipWithError("the library did not install");
        return;
    }
    for (auto _ : state) {
        // The filled profile again (its preferences name its folders), or an empty one: a first
        // start.
        QTemporaryDir empty;
        const std::optional<double> seconds
            = startToShown(mode, filled ? filledProfile() : empty.path(), measured);
        if (!seconds) {
            state.SkipWithError("nothing was shown (is a Secret Service running?)");
            break;
        }
        state.SetIterationTime(*seconds);
    }
}

} // namespace

BENCHMARK_CAPTURE(StartToShown, bare_qt_window, kBareMode, false, "")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::sized(10, 1));
BENCHMARK_CAPTURE(StartToShown, home_page_cold, kSonorellMode, false, kHomePage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::sized(10, 1));
BENCHMARK_CAPTURE(StartToShown, home_page_warm, kSonorellMode, true, kHomePage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::sized(10, 1));
BENCHMARK_CAPTURE(StartToShown, universe_form_warm, kSonorellMode, true, kUniverseForm)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::sized(10, 1));

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], kSonorellMode) == 0) {
        return runSonorell(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], kBareMode) == 0) {
        return runBare(argc, argv);
    }
    QCoreApplication app(argc, argv);
    // The preparation of the filled profile writes the program's preferences, in the folder named
    // after it.
    QCoreApplication::setApplicationName(QStringLiteral("Sonorell"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
