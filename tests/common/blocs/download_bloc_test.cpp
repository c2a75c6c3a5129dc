/*
 * Checks DownloadBloc together with a real DownloadManager over a fake service whose transfers
 * wait until a test ends them. Events added to the bloc make the manager start transfers, and the
 * tasks that the manager publishes flow back into the bloc's state, from which the phase is
 * derived. A test loads a plan, starts it, calls settle() to let the event loop run, and then
 * reports progress or finishes transfers by hash. Progress and finish() need a transfer that has
 * already started.
 */
#include "../services/asset_metadata/catalogue_fixture.h"

#include "common/blocs/download/download_bloc.h"
#include "common/services/download/download_manager.h"
#include "common/services/download/i_download_service.h"
#include "support/loopback_server.h"

#include <QCoreApplication>

#include <qcoro/qcorosignal.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Each transfer is a coroutine parked at its own gate, so a test decides when and in which order
// transfers end. Everything is keyed by hash, so one hash can have only one running transfer at a
// time.
class FakeDownloads final : public IDownloadService {
public:
    QCoro::Task<std::shared_ptr<const AssetSyncPlanResult>> checkForChangesFiltered() override
    {
        co_return std::shared_ptr<const AssetSyncPlanResult>();
    }
    QCoro::Task<std::shared_ptr<const AssetSyncPlanResult>> createAssetSyncPlanResult(
        DownloadCandidates, QList<Alias>) override
    {
        co_return std::shared_ptr<const AssetSyncPlanResult>();
    }
    QCoro::Task<DiskSpaceCheck> ensureEnoughSpace(qint64) override { co_return DiskSpaceCheck {}; }
    QCoro::Task<DownloadResult> downloadAssetVariant(
        std::shared_ptr<DownloadCandidate> candidate, ProgressCallback onProgress) override
    {
        const QString hash = candidate->downloadLink().hash();
        started << hash;
        // Handed to the test, which plays the network by calling it with fractions. It is removed
        // once the gate opens, so progress can be reported only between start and finish.
        progress[hash] = onProgress;
        // Held by the coroutine as well as by the map. finish() takes it out of the map, and the
        // copy here keeps it alive until the coroutine has resumed.
        const auto gate = std::make_shared<ResponseGate>();
        gates[hash] = gate;
        co_await qCoro(gate.get(), &ResponseGate::opened);
        progress.remove(hash);
        // An empty path is a failed download, and a hash without a stored result gives one too.
        co_return DownloadResult { results.value(hash) };
    }
    // The transfers here end only when a test finishes them.
    void abortTransfers() override { ++aborts; }

    // Ends the running download of the hash with that path, or failed without one.
    void finish(const QString& hash, std::optional<QString> path = QStringLiteral("/d/x"))
    {
        // Stored before the gate opens, because the resumed coroutine reads it.
        results[hash] = path;
        // Gives null when no transfer of the hash is running; the check then leaves before the
        // gate is used.
        const auto gate = gates.take(hash);
        ASSERT_NE(gate, nullptr) << hash.toStdString();
        gate->open();
        QCoreApplication::processEvents();
    }

    QHash<QString, std::shared_ptr<ResponseGate>> gates;
    QHash<QString, std::optional<QString>> results;
    QStringList started;
    QHash<QString, ProgressCallback> progress;
    int aborts = 0;
};

class DownloadBlocTest : public CatalogueTest {
public:
    // The alias is added, served and loaded into the metadata first, because the candidate is
    // built with a query on that metadata. The model repeats the id, name, tags and variant of the
    // alias so that the two agree. Hash and id are independent, which lets two aliases share one
    // package.
    std::shared_ptr<DownloadCandidate> candidate(qint64 id, const QString& hash, const QString& name)
    {
        CatalogueAlias alias { id, { QStringLiteral("aliasProductionCode=C%1").arg(id) } };
        alias.name = name;
        catalogue.add(alias);
        serve(catalogue);
        waitForTask(metadata->updateData());
        const AliasModel model(
            { .orrinAliasId = id, .name = name, .tags = alias.tags, .orrinAssetVariantId = alias.variant() });
        return std::make_shared<DownloadCandidate>(model,
            AssetVariantDownloadLink(
                alias.variant(), QStringLiteral("AV"), QStringLiteral("https://h/") + hash, hash),
            DownloadReason::install, metadata->query());
    }
    // Numbers from 1: a count of 2 gives the hashes h1 and h2 with the names n1 and n2.
    DownloadCandidates candidates(int count)
    {
        DownloadCandidates result;
        for (int i = 0; i < count; ++i) {
            result << candidate(i + 1, QStringLiteral("h%1").arg(i + 1), QStringLiteral("n%1").arg(i + 1));
        }
        return result;
    }
    // One pass of the loop may only queue the next step, from event to manager to service and
    // back, so several passes are made. The number is fixed; this does not wait for a condition.
    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
        }
    }
    // The kind of each task in the order of the state. The text form is cut at its first "(", so
    // only the type name remains.
    QStringList kinds() const
    {
        QStringList result;
        for (const DownloadTask& task : bloc->state().tasks()) {
            result << toString(task).section(QLatin1Char('('), 0, 0);
        }
        return result;
    }

    Catalogue catalogue;
    // The order of these three matters: the manager is built with the service, and the bloc with
    // the manager.
    std::shared_ptr<FakeDownloads> service = std::make_shared<FakeDownloads>();
    std::shared_ptr<DownloadManager> manager = std::make_shared<DownloadManager>(service);
    std::unique_ptr<DownloadBloc> bloc = std::make_unique<DownloadBloc>(manager, nullptr);
};

} // namespace

TEST_F(DownloadBlocTest, ProgressIsThinnedToHundredthsAndStartsAfreshOnRetry)
{
    const auto c = candidate(1, QStringLiteral("h1"), QStringLiteral("a"));
    QList<double> published;
    QObject::connect(manager.get(), &DownloadManager::taskPublished, [&](const DownloadTask& task) {
        if (const auto* running = std::get_if<DownloadInProgress>(&task)) {
            published << running->progress;
        }
    });
    for (int round = 0; round < 2; ++round) {
        published.clear();
        // The task runs up to the gate within this call, so the progress callback is there for the
        // next lines without an event loop pass.
        auto download = manager->startDownload(c);
        for (const double x : { 0.005, 0.012, 0.02, 0.025, 1.0 }) {
            service->progress.value(QStringLiteral("h1"))(x);
        }
        service->finish(QStringLiteral("h1"));
        waitForTask(std::move(download));
        EXPECT_EQ(published, (QList<double> { 0.0, 0.012, 0.025, 1.0 }));
    }
}

TEST_F(DownloadBlocTest, FortyPackagesPublishAtMostAHundredAndOneReportsEach)
{
    const DownloadCandidates all = candidates(40);
    QHash<QString, int> reports;
    QObject::connect(manager.get(), &DownloadManager::taskPublished, [&](const DownloadTask& task) {
        if (std::holds_alternative<DownloadInProgress>(task)) {
            ++reports[candidateOf(task)->downloadLink().hash()];
        }
    });
    auto plan = std::make_shared<AssetSyncPlan>();
    plan->downloadCandidates = all;
    bloc->add(LoadPlanEvent(plan, false));
    // A batch of 40 starts all the transfers at once, which the interleaved reports below rely on.
    bloc->add(StartDownloadsEvent(all, 40));
    settle();
    ASSERT_EQ(service->started.size(), 40);
    // Interleaved, in steps far finer than a hundredth, each ending exactly at 1.0.
    for (int step = 1; step <= 1000; ++step) {
        for (const QString& hash : std::as_const(service->started)) {
            service->progress.value(hash)(step == 1000 ? 1.0 : step / 1000.0);
        }
    }
    for (const QString& hash : std::as_const(service->started)) {
        service->finish(hash);
    }
    settle();
    ASSERT_EQ(reports.size(), 40);
    for (auto it = reports.cbegin(); it != reports.cend(); ++it) {
        // At most the 0.0 of the start plus 100 steps of a hundredth, out of 1000 reports for each
        // hash. The lower bound leaves room for rounding: if a gap takes 11 steps of 0.001 and not
        // 10, about 90 reports remain.
        EXPECT_LE(it.value(), 101) << it.key().toStdString();
        // Each hash is thinned against its own last fraction, not the others'.
        EXPECT_GE(it.value(), 90) << it.key().toStdString();
    }
    EXPECT_EQ(bloc->state().phase(), DownloadPhase::completed);
}

TEST_F(DownloadBlocTest, AStartArrivingWhileAnotherRunsRunsBesideIt)
{
    const auto a = candidate(1, QStringLiteral("h1"), QStringLiteral("a"));
    const auto b = candidate(2, QStringLiteral("h2"), QStringLiteral("b"));
    const auto c = candidate(3, QStringLiteral("h3"), QStringLiteral("c"));
    const auto sameAsA = candidate(4, QStringLiteral("h1"), QStringLiteral("d"));
    auto plan = std::make_shared<AssetSyncPlan>();
    plan->downloadCandidates = { a, b, c, sameAsA };
    bloc->add(LoadPlanEvent(plan, false));
    // Batch size 1, so b has to wait for a. In the second start both fit into one batch, but
    // sameAsA has the hash of the running a and starts no transfer.
    bloc->add(StartDownloadsEvent({ a, b }, 1));
    bloc->add(StartDownloadsEvent({ c, sameAsA }, 2));
    settle();
    // The second start does not wait for the first; its copy of a running hash shares that transfer.
    EXPECT_EQ(service->started, (QStringList { "h1", "h3" }));
    service->finish(QStringLiteral("h3"));
    settle();
    // The end of h3 starts nothing: b still waits behind h1, and sameAsA waits for that same
    // transfer.
    EXPECT_EQ(service->started.size(), 2);
    service->finish(QStringLiteral("h1"), QStringLiteral("/d/h1"));
    settle();
    EXPECT_EQ(service->started, (QStringList { "h1", "h3", "h2" }));
    // Position 3 is sameAsA, which never had a transfer of its own and gets the path of the one it
    // shared.
    EXPECT_EQ(std::get<DownloadCompleted>(bloc->state().tasks().at(3)).filePath, QStringLiteral("/d/h1"));
    service->finish(QStringLiteral("h2"));
    settle();
    EXPECT_EQ(kinds(), QStringList(4, QStringLiteral("DownloadCompleted")));
    EXPECT_EQ(bloc->state().phase(), DownloadPhase::completed);
}

TEST_F(DownloadBlocTest, TwoCandidatesOfOneHashShareOneTransfer)
{
    // Runs once with success and once with failure, because the waiting candidate has to take over
    // either outcome.
    for (const std::optional<QString>& path :
        { std::optional<QString>(QStringLiteral("/d/h")), std::optional<QString>() }) {
        const auto first = candidate(1, QStringLiteral("same"), QStringLiteral("a"));
        const auto second = candidate(2, QStringLiteral("same"), QStringLiteral("b"));
        service->started.clear();
        auto plan = std::make_shared<AssetSyncPlan>();
        plan->downloadCandidates = { first, second };
        bloc->add(LoadPlanEvent(plan, false));
        bloc->add(StartDownloadsEvent({ first, second }, 4));
        settle();
        EXPECT_EQ(service->started, QStringList { "same" });
        // Only the first candidate shows as running; the second stays queued until the shared
        // transfer ends.
        EXPECT_EQ(kinds(), (QStringList { "DownloadInProgress", "DownloadQueued" }));
        service->finish(QStringLiteral("same"), path);
        settle();
        EXPECT_EQ(kinds(),
            path ? (QStringList { "DownloadCompleted", "DownloadCompleted" })
                 : (QStringList { "DownloadFailed", "DownloadFailed" }));
        if (path) {
            EXPECT_EQ(std::get<DownloadCompleted>(bloc->state().tasks().at(1)).filePath, *path);
        }
        // The manager must have let go of the hash, or the next round could not start a transfer
        // for it again.
        EXPECT_TRUE(manager->activeDownloads().isEmpty());
        EXPECT_TRUE(manager->waitingDuplicates().isEmpty());
    }
}

TEST_F(DownloadBlocTest, BatchesRunOneAfterAnotherAndCancelStopsTheRest)
{
    const DownloadCandidates all = candidates(10);
    auto plan = std::make_shared<AssetSyncPlan>();
    plan->downloadCandidates = all;
    bloc->add(LoadPlanEvent(plan, false));
    // Ten candidates in batches of four make batches of 4, 4 and 2.
    bloc->add(StartDownloadsEvent(all, 4));
    settle();
    EXPECT_EQ(service->started, (QStringList { "h1", "h2", "h3", "h4" }));
    EXPECT_EQ(bloc->state().phase(), DownloadPhase::progress);
    for (const char* hash : { "h1", "h2", "h3" }) {
        service->finish(QString::fromLatin1(hash));
    }
    settle();
    // Three ended transfers free no places: the next batch starts only after the last one of this
    // batch has ended.
    EXPECT_EQ(service->started.size(), 4);
    service->finish(QStringLiteral("h4"));
    settle();
    EXPECT_EQ(service->started.size(), 8);

    // Cancel in the second batch: its downloads end canceled and the third never starts.
    bloc->add(CancelDownloadsEvent());
    settle();
    // A cancel lets running transfers end by themselves.
    EXPECT_EQ(service->aborts, 0);
    service->progress.value(QStringLiteral("h5"))(0.5);
    for (const char* hash : { "h5", "h6", "h7", "h8" }) {
        // These end with a path and are still counted as canceled, because the cancel came first.
        service->finish(QString::fromLatin1(hash));
    }
    settle();
    EXPECT_EQ(service->started.size(), 8);
    // The four of the second batch and the two that never started; the first four stay completed.
    EXPECT_EQ(kinds().count(QStringLiteral("DownloadCanceled")), 6);
    EXPECT_EQ(bloc->state().phase(), DownloadPhase::completed);

    // Released with a transfer still running: its end is not appended.
    bloc->add(StartDownloadsEvent({ candidate(11, QStringLiteral("h11"), QStringLiteral("late")) }, 4));
    settle();
    bloc->add(ReleasePlanEvent());
    settle();
    service->finish(QStringLiteral("h11"));
    settle();
    EXPECT_EQ(bloc->state().phase(), DownloadPhase::idle);
    EXPECT_TRUE(bloc->state().tasks().isEmpty());
}

TEST_F(DownloadBlocTest, RetrySkipAndTheLoadedOrder)
{
    const auto b = candidate(1, QStringLiteral("h1"), QStringLiteral("b"));
    const auto upperA = candidate(2, QStringLiteral("h2"), QStringLiteral("A"));
    const auto a = candidate(3, QStringLiteral("h3"), QStringLiteral("a"));
    auto plan = std::make_shared<AssetSyncPlan>();
    plan->downloadCandidates = { b, upperA, a };
    bloc->add(LoadPlanEvent(plan, true));
    settle();
    // Loading sorts the list inside the shared plan itself, so the test sees the new order through
    // its own pointer, and the tasks follow it.
    EXPECT_EQ(plan->downloadCandidates, (DownloadCandidates { upperA, a, b }));
    EXPECT_EQ(candidateOf(bloc->state().tasks().at(0)), upperA);
    EXPECT_EQ(bloc->state().phase(), DownloadPhase::confirmation);

    // Retry with nothing failed starts nothing.
    bloc->add(RetryDownloadsEvent(4));
    settle();
    EXPECT_TRUE(service->started.isEmpty());

    bloc->add(StartDownloadsEvent(plan->downloadCandidates, 4));
    settle();
    for (const char* hash : { "h1", "h2", "h3" }) {
        // No path, so each of the three transfers ends as failed.
        service->finish(QString::fromLatin1(hash), std::nullopt);
    }
    settle();
    EXPECT_EQ(bloc->state().phase(), DownloadPhase::failed);
    bloc->add(RetryDownloadsEvent(4));
    settle();
    // Three from the start and three from the retry, which takes up the failed tasks again.
    EXPECT_EQ(service->started.size(), 6);
    EXPECT_EQ(bloc->state().phase(), DownloadPhase::progress);
    for (const char* hash : { "h1", "h2", "h3" }) {
        service->finish(QString::fromLatin1(hash), std::nullopt);
    }
    settle();
    // After a second failure the skip gives up on the plan and returns to idle instead of staying
    // failed.
    bloc->add(SkipDownloadsEvent());
    settle();
    EXPECT_EQ(bloc->state().phase(), DownloadPhase::idle);

    bloc->add(MoveToBackground());
    settle();
    EXPECT_TRUE(bloc->state().background());
}

TEST_F(DownloadBlocTest, ClosingEndsTheSubscriptionToTheManager)
{
    const auto c = candidate(1, QStringLiteral("h1"), QStringLiteral("a"));
    auto plan = std::make_shared<AssetSyncPlan>();
    plan->downloadCandidates = { c };
    bloc->add(LoadPlanEvent(plan, false));
    bloc->add(StartDownloadsEvent({ c }, 4));
    settle();
    EXPECT_EQ(kinds(), QStringList { "DownloadInProgress" });
    bloc->close();
    // The transfer goes on after the close, and the manager still receives both the progress and
    // the end.
    service->progress.value(QStringLiteral("h1"))(0.5);
    service->finish(QStringLiteral("h1"));
    settle();
    // Checks two things: the fraction is still that of the start, and the task is still in
    // progress, since std::get would throw if the end had reached the state.
    EXPECT_EQ(std::get<DownloadInProgress>(bloc->state().tasks().at(0)).progress, 0.0);
}

// Tasks and two flags decide the phase. No tasks is idle, even if confirmed, and an unconfirmed
// list awaits confirmation whatever its tasks are. A failed task gives failed only without a
// cancel. A canceled task counts as finished only when the cancel flag is set: done plus canceled
// is completed with it and progress without it. A running task keeps the phase at progress even
// after a cancel.
TEST(DownloadStateTest, PhaseOfTheTasks)
{
    // The phase depends on the kinds of the tasks, so the candidates can stay null.
    const std::shared_ptr<DownloadCandidate> none;
    const DownloadTask done = DownloadCompleted { none, QStringLiteral("/p") };
    const DownloadTask failed = DownloadFailed { none };
    const DownloadTask canceled = DownloadCanceled { none };
    const DownloadTask running = DownloadInProgress { none, 0.5 };
    const struct {
        QList<DownloadTask> tasks;
        bool confirmed;
        bool cancelled;
        DownloadPhase phase;
    } cases[] = {
        { {}, true, false, DownloadPhase::idle },
        { { running }, false, false, DownloadPhase::confirmation },
        { { done, failed }, true, false, DownloadPhase::failed },
        { { done, failed }, true, true, DownloadPhase::completed },
        { { done, done }, true, false, DownloadPhase::completed },
        { { done, canceled }, true, true, DownloadPhase::completed },
        { { done, canceled }, true, false, DownloadPhase::progress },
        { { done, running }, true, true, DownloadPhase::progress },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DownloadState(c.tasks, 0, false, c.confirmed, c.cancelled).phase(), c.phase);
    }
}
