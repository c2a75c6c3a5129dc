#include "update_orchestration_fixture.h"

#include <QDir>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Downloads whose packages the content host holds back after their first bytes, so that each
// transfer is still running when the run is cancelled or its holder goes.
class DownloadTransfersTest : public UpdateOrchestrationFixture {
public:
    DownloadCandidates startHeldBackDownloads(DownloadBloc& holder, DownloadManager& running)
    {
        const DownloadCandidates plan
            = candidates({ { 1, QStringLiteral("LOC_1"), "Location", {}, 200, true },
                { 2, QStringLiteral("LOC_2"), "Location", {}, 200, true } });
        holder.add(LoadPlanEvent(planOf(plan)->plan, false));
        holder.add(StartDownloadsEvent(plan, 4));
        // Both transfers have received their first bytes and wait for the rest.
        EXPECT_TRUE(runUntil(
            [&] { return running.activeDownloads().size() == 2 && running.lastProgress().size() == 2; }));
        return plan;
    }
    QStringList downloadFolder() const { return QDir(downloads.path()).entryList(QDir::Files); }
};

} // namespace

TEST_F(DownloadTransfersTest, AClosedHolderEndsTheTransfersThatACancelLetRun)
{
    auto ownHolder = std::make_unique<DownloadBloc>(manager, nullptr);
    startHeldBackDownloads(*ownHolder, *manager);
    EXPECT_EQ(downloadFolder().size(), 2);

    // A cancel lets running transfers go on to their end.
    ownHolder->add(CancelDownloadsEvent());
    ASSERT_TRUE(runUntil([&ownHolder] { return ownHolder->state().cancelled(); }));
    EXPECT_EQ(manager->activeDownloads().size(), 2);

    // The host never sends the rest: only an aborted transfer ends here.
    ownHolder->close();
    ASSERT_TRUE(runUntil([this] { return manager->activeDownloads().isEmpty(); }));
    // Nothing half-received is left to be taken for a package later.
    EXPECT_TRUE(downloadFolder().isEmpty()) << downloadFolder().join(QLatin1Char(' ')).toStdString();

    // The next holder over the same download side downloads as usual.
    const DownloadCandidates next = candidates({ { 3, QStringLiteral("LOC_3") } });
    downloadBloc->add(LoadPlanEvent(planOf(next)->plan, false));
    downloadBloc->add(StartDownloadsEvent(next, 4));
    ASSERT_TRUE(runUntil([this] { return downloadBloc->state().phase() == DownloadPhase::completed; }));
    ASSERT_EQ(downloadBloc->state().tasks().size(), 1);
    EXPECT_TRUE(std::holds_alternative<DownloadCompleted>(downloadBloc->state().tasks().at(0)));
}

TEST_F(DownloadTransfersTest, AHolderThatGoesEndsItsTransfersAndReleasesTheDownloadSide)
{
    auto ownManager = std::make_shared<DownloadManager>(downloadService);
    auto ownHolder = std::make_unique<DownloadBloc>(ownManager, nullptr);
    startHeldBackDownloads(*ownHolder, *ownManager);
    const std::weak_ptr<DownloadManager> released = ownManager;
    ownManager.reset();

    ownHolder.reset();
    settle();
    // A run left waiting for the host would hold the manager, and with it the download service
    // and its network connection, past the end of the program.
    EXPECT_TRUE(released.expired());
    EXPECT_TRUE(downloadFolder().isEmpty()) << downloadFolder().join(QLatin1Char(' ')).toStdString();
}
