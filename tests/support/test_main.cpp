#include "core/global_data/global_data.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#ifdef SONORELL_TEST_GUI
#include "common/widgets/theme/app_theme.h"

#include <QApplication>
#ifdef SONORELL_TEST_GUARDED
// As in the program: an exception escaping an event handler reaches the central handler.
#include "common/widgets/guarded_application.h"
using TestApplication = sonorell::SRGuardedApplication;
#else
using TestApplication = QApplication;
#endif
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <gtest/gtest.h>

#ifdef SONORELL_TEST_WEBENGINE
#include <unistd.h>
#endif

namespace {

// Tests must never touch the real user's folders or session, nor those of another test process:
// ctest runs the tests of one program side by side, and several runs may share a build folder.
void isolateEnvironment(const QString& root)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QString home = root + QStringLiteral("/home");
    const QString runtime = root + QStringLiteral("/runtime");
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME")) {
        qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    }
}

#ifdef SONORELL_TEST_WEBENGINE
// Chromium refuses to start as root with its sandbox on.
void prepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    }
}
#endif

} // namespace

int main(int argc, char** argv)
{
    // Removed when the program ends; the folders stay below the build folder.
    QDir().mkpath(QStringLiteral(SONORELL_TEST_BUILD_DIR) + QStringLiteral("/test_env"));
    const QTemporaryDir environment(
        QStringLiteral(SONORELL_TEST_BUILD_DIR) + QStringLiteral("/test_env/XXXXXX"));
    if (!environment.isValid()) {
        qFatal("Cannot make the test's folders: %s", qPrintable(environment.errorString()));
    }
    isolateEnvironment(environment.path());
#ifdef SONORELL_TEST_WEBENGINE
    prepareWebEngine();
#endif
    TestApplication app(argc, argv);
    // As in the program, the global data exists from the start; tests that replace its
    // developer-mode source put it back.
    sonorell::GlobalData::instance();
#ifdef SONORELL_TEST_GUI
    // Widgets draw as in the program.
    sonorell::AppTheme::instance().applyTo(app);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
