// Ending the program as a person does, with the window's close button or a Quit button, on the
// update page while a package download still waits for its host or on the board: Qt's own loop
// runs and quits, then the application object goes as the program's entry lets it go.
#include "app_program_walk.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/persistence/db.h"
#include "common/services/kesa_integration/i_kesa_integration_service.h"
#include "common/services/download/download_manager.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "core/navigation/route_rules.h"
#include "platform/process_exit.h"
#include "support/engine_sim.h"
#include "support/ready_package.h"

#include <QDir>
#include <QTimer>

namespace sonorell::tests {
namespace {

using namespace std::chrono_literals;

class AppQuitTest : public AppProgramWalk {
protected:
    // Starts a download whose host holds the package's rest back, and leaves it running.
    void startHeldDownload()
    {
        harness().startUp();
        harness().hostPackages({ { ReadyPackage::of(ReadyPackage::Kind::location), QStringLiteral("Location"),
            1, QStringLiteral("Sea"), {}, m_gate } });
        startProgram();
        ASSERT_TRUE(click(QStringLiteral("Download"))) << shownTexts();
        ASSERT_TRUE(click(QStringLiteral("ACCEPT & CONTINUE"))) << shownTexts();
        const std::shared_ptr<DownloadManager> manager = harness().get<DownloadManager>();
        ASSERT_TRUE(runUntil([&manager] {
            return manager->activeDownloads().size() == 1 && !manager->lastProgress().isEmpty();
        })) << shownTexts();
        ASSERT_EQ(partsReceived().size(), 1);
        m_manager = manager;
    }

    // Read anew each time: a QDir keeps the listing it read first.
    QStringList partsReceived()
    {
        return QDir(harness().get<IDownloadFileManager>()->rootPath())
            .entryList({ QStringLiteral("_chunk_*") }, QDir::Files);
    }

    // Qt's loop as the program runs it, started with the quit; should it never quit, the test ends
    // it with another code.
    static int runLoopQuittingWith(const std::function<void()>& quit)
    {
        QTimer::singleShot(0, quit);
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        stuck.start(20s);
        const int code = QApplication::exec();
        stuck.stop();
        return code;
    }

    // The host sends the package's first bytes and never the rest.
    const std::shared_ptr<ResponseGate> m_gate = std::make_shared<ResponseGate>();
    std::weak_ptr<DownloadManager> m_manager;
};

// How a person ends the program. The Quit and restart buttons go through killApp, the answers
// that end a start through shutDown; neither closes a window.
enum class Quit { windowClose, killApp, shutDown };

struct QuitCase {
    const char* name;
    Quit quit;
    // On the update page while a download waits for its host, or on the board playing.
    bool onBoard;
};

void PrintTo(const QuitCase& quitCase, std::ostream* out)
{
    *out << quitCase.name;
}

// Whatever page is shown, the program ends as a close from the board ends it: the download's
// transfer ends before the loop returns, the audio shuts down (the engine's audio device and the
// media session), and once the entry lets the application object go the engine is unloaded and
// the database closed.
class AppQuitPathTest : public AppQuitTest, public ::testing::WithParamInterface<QuitCase> { };

TEST_P(AppQuitPathTest, EndsDownloadsAudioEngineAndDatabaseWhateverPageIsShown)
{
    const QuitCase& c = GetParam();
    if (c.onBoard) {
        startOnSampleProfile();
        loadFirstPreset();
        playFirstLocation();
    } else {
        startHeldDownload();
        EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kContentUpdate));
    }
    if (HasFatalFailure()) {
        return;
    }
    const std::shared_ptr<AudioServiceBloc> audio = harness().get<AudioServiceBloc>();
    ASSERT_FALSE(std::holds_alternative<AudioServiceUninitializedState>(audio->state()));
    const int deviceStops = KESASIM(kesasim_call_count)("KesaPlatform_AudioDevice_Stop");
    // The program's own exit, which leaves the loop, in place of the fixture's recorder.
    harness().exits().then = std::make_shared<ProcessExit>();
    EXPECT_EQ(runLoopQuittingWith([this, quit = c.quit] {
        switch (quit) {
        case Quit::windowClose:
            window.close();
            break;
        case Quit::killApp:
            startDetached(Util::killApp());
            break;
        case Quit::shutDown:
            startDetached(Util::shutDown());
            break;
        }
    }),
        0);

    // The loop has returned and turns no more: what it did not end stays unended.
    if (!c.onBoard) {
        ASSERT_FALSE(m_manager.expired());
        EXPECT_TRUE(m_manager.lock()->activeDownloads().isEmpty());
        EXPECT_TRUE(partsReceived().isEmpty()) << partsReceived().join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(errors.capture.lines().filter(QStringLiteral("Exiting Sonorell...")).size(), 1);
    EXPECT_EQ(KESASIM(kesasim_call_count)("KesaPlatform_AudioDevice_Stop"), deviceStops + 1);
    EXPECT_TRUE(std::holds_alternative<AudioServiceUninitializedState>(audio->state()));
    const std::shared_ptr<Db> db = ServiceLocator::instance().get<Db>();
    EXPECT_FALSE(db->isClosed()) << "the state holders still save on closing";

    // The program's entry then lets the application object go, with no turn of the loop after:
    // nothing holds the download side, and with it the network connection, any longer.
    delete app;
    EXPECT_TRUE(m_manager.expired());
    EXPECT_FALSE(ServiceLocator::instance().get<IKesaIntegrationService>()->loaded());
    EXPECT_TRUE(db->isClosed());
}

INSTANTIATE_TEST_SUITE_P(QuitPaths, AppQuitPathTest,
    ::testing::Values(QuitCase { "UpdatePageWindowClose", Quit::windowClose, false },
        QuitCase { "UpdatePageKillApp", Quit::killApp, false },
        QuitCase { "UpdatePageShutDown", Quit::shutDown, false },
        QuitCase { "BoardWindowClose", Quit::windowClose, true }),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

} // namespace
} // namespace sonorell::tests
