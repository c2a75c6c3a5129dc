#pragma once

// The whole program in the test process: the application object in a shown offscreen window over
// the application harness (the real start-up components on a fresh profile, the engine stand-in,
// the encrypted database, the loopback back end and content host, virtual time). The application
// object builds the root scope itself; the harness's helpers look up from it.

#include "splash_demo_fixture.h"

#include "common/widgets/modal/modal_layer.h"
#include "app/view/sonorell_app.h"
#include "core/navigation/received_link_workflow.h"
#include "support/app_harness.h"
#include "support/recording_exit.h"
#include "support/reported_errors.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace sonorell::tests {

class AppProgramFixture : public ::testing::Test {
public:
    AppProgramFixture()
    {
        window.resize(1000, 760);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        GlobalData::instance().intent.clearInitialFileIntent();
        serveServerConfiguration();
    }
    ~AppProgramFixture() override
    {
        closeProgram();
        GlobalData::instance().intent.clearInitialFileIntent();
        m_harness.reset();
    }

    AppHarness& harness() { return *m_harness; }
    // A new harness in place of the current one, which stops and puts its profile back first.
    AppHarness& replaceHarness(AppHarness::Options options)
    {
        m_harness.reset();
        options.exits = m_exits;
        m_harness = std::make_unique<AppHarness>(std::move(options));
        serveServerConfiguration();
        return *m_harness;
    }

    // The online configuration the splash page's version check reads: this version is valid.
    void serveServerConfiguration()
    {
        ScriptedResponse response;
        response.body
            = "meta: {version: \"1\", type: config}\nconfig:\n  default: {last_valid_version: \"0.0\"}\n";
        harness().contentHost().setResponse(
            "GET", QString::fromLatin1(SRServerConfigProvider::kConfigPath), response);
    }

    // The start-up, then the application object in the window, as the program's entry makes it,
    // with `links` taking what later starts hand over.
    SonorellApp& startProgram()
    {
        if (!harness().isStarted()) {
            harness().startUp();
            // No automatic update run from the home page: the tests that want one start it.
            waitForTask(
                harness().storage().writeBool(PersistentStorageKeys::autoContentUpdateCheckEnabled, false));
        }
        auto above = std::make_shared<AppScope>(harness().programScope());
        above->provide(links);
        app = new SonorellApp(above, startLink, &window);
        harness().attachRoot(app->rootScope());
        window.layout()->addWidget(app);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        harness().settle();
        return *app;
    }

    // Closing the window as the program ends: the application quits (and shuts its audio down
    // then), and the application object goes, and so do the dialogs still open on the
    // window (they may hold the process's services, which a next start makes anew).
    void closeProgram()
    {
        if (!app) {
            return;
        }
        window.close();
        QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
        delete app;
        delete window.findChild<ModalLayer*>(QString(), Qt::FindDirectChildrenOnly);
        harness().settle();
    }

    QString shownPath() const
    {
        return app && app->router() && app->router()->location() ? app->router()->location()->path()
                                                                 : QString();
    }
    bool runUntilShown(const char* path)
    {
        return harness().runUntil([this, path] { return shownPath() == QLatin1String(path); });
    }

    // The lines of the log at error level.
    QStringList errorLines() const { return errors.capture.lines().filter(QStringLiteral(" E: ")); }

    ReportedErrors errors { true };
    // One recorder for every harness of the test.
    std::shared_ptr<RecordingExit> m_exits = std::make_shared<RecordingExit>();
    RecordingExit& exit = *m_exits;
    // No banner host: the program's tests start no web view.
    std::unique_ptr<AppHarness> m_harness
        = std::make_unique<AppHarness>(AppHarness::Options { .withBannerHost = false, .exits = m_exits });
    std::shared_ptr<GivenStartLink> startLink = std::make_shared<GivenStartLink>();
    // As the program's entry keeps them, from before the application until the end.
    std::shared_ptr<ReceivedLinkWorkflow> links = std::make_shared<ReceivedLinkWorkflow>();
    QWidget window;
    QPointer<SonorellApp> app;
};

} // namespace sonorell::tests
