// Every way a content update ends gives the board back: the real orchestration over the real
// suspend service and selection manager on installed content and the engine stand-in.
#include "common/blocs/update_orchestration_fixture.h"

#include "common/blocs/download/download_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/selection_manager/suspend_service.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/repositories/locsit_music/i_locsit_music_repository.h"
#include "common/services/asset_metadata/i_orrin_asset_metadata_service.h"
#include "common/services/asset_metadata/orrin_asset_query.h"
#include "common/services/srmap/i_sr_map_update_service.h"
#include "support/selection_stack_fixture.h"

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

using Phase = UpdateOrchestrationPhase;

// The application's suspend service, with every call counted on its way through.
class CountedSuspend final : public ISuspendService {
public:
    // Only a reference is kept, so the wrapped service has to stay alive as long as calls can
    // arrive. TearDown ensures this by destroying the orchestration bloc, which makes the calls,
    // before the service.
    explicit CountedSuspend(ISuspendService& inner)
        : m_inner(inner)
    {
    }
    QCoro::Task<bool> suspend() override
    {
        // Counted before forwarding, and in a plain function rather than a coroutine, so the
        // number rises at the call itself, even when the inner service answers false or fails.
        ++suspends;
        return m_inner.suspend();
    }
    QCoro::Task<bool> resume() override
    {
        ++resumes;
        return m_inner.resume();
    }
    QCoro::Task<bool> resumeAndSelect(std::optional<QString> presetProductionCode) override
    {
        // Shares the counter with resume(): a run that gave the board back once by each method
        // would show 2 and fail the check for exactly one resume.
        ++resumes;
        return m_inner.resumeAndSelect(std::move(presetProductionCode));
    }
    int suspends = 0;
    int resumes = 0;

private:
    ISuspendService& m_inner;
};

// A catalogue without assets that passes for loaded: hasQuery() is true and query() builds a fresh
// query over an empty catalogue at each call.
class EmptyCatalogue final : public IOrrinAssetMetadataService {
public:
    QCoro::Task<void> updateData() override { co_return; }
    std::shared_ptr<const OrrinAssetQuery> query() const override
    {
        return std::make_shared<OrrinAssetQuery>(std::make_shared<OrrinCatalogue>());
    }
    bool hasQuery() const override { return true; }
    QStringList getStatistics() const override { return {}; }
};

// No music map; reading it fails from the given read on, so that the music plan after the
// deletions fails while the deletions' own filter still reads it.
class MusicMaps final : public ILocSitMusicRepository {
public:
    QCoro::Task<std::vector<LocSitMusicMap>> getMusicPlayList(QString, QString) override { co_return {}; }
    QCoro::Task<std::vector<LocSitMusicMap>> getAllMusicMappings() override
    {
        // The counter rises before the comparison, so failFromRead counts from 1. With 2, the
        // first read passes (1 >= 2 is false), and the second and later ones throw.
        if (++reads >= failFromRead) {
            throw SRException(QStringLiteral("music map unreadable"));
        }
        co_return {};
    }
    QCoro::Task<void> refresh() override { co_return; }
    int reads = 0;
    int failFromRead = 1'000;
};

// Replaces the rebuild of the universes by either a failure or nothing at all; the inherited
// constructors let it be built from the same parts as the real service.
class FailingUniverseService final : public UniverseService {
public:
    using UniverseService::UniverseService;
    QCoro::Task<void> createAllUniverses(QStringList) override
    {
        if (fail) {
            throw SRException(QStringLiteral("universe rebuild failed"));
        }
        co_return;
    }
    bool fail = false;
};

// Hands back the same shared plan it was given, so this step neither adds downloads nor fails.
class MapsUnchanged final : public ISRMapUpdateService {
public:
    QCoro::Task<std::shared_ptr<AssetSyncPlan>> process(
        DownloadBloc&, InstallQueue&, std::shared_ptr<AssetSyncPlan> plan) override
    {
        co_return plan;
    }
};

enum class Fault { none, deletion, universes, music };

// One row of the table: what goes wrong, whether the run stops at the summary, and which kind of
// end is expected. The name becomes the suffix of the test's name.
struct RunEnd {
    const char* name;
    Fault fault;
    bool showSummary;
    // Sent once the run has stopped in its phase; none when it ends by itself.
    std::optional<UpdateOrchestrationEvents> ending;
    bool endsInError;
};

// Builds the orchestration on top of a board that is already selected, so that there is something
// to suspend and a definite state to come back to.
class UpdateSuspensionTest : public SelectionStackFixture, public ::testing::WithParamInterface<RunEnd> {
protected:
    void SetUp() override
    {
        SelectionStackFixture::SetUp();
        // A fatal assertion in the base's SetUp leaves only that function. Without this check the
        // lines below would go on with holders and services that may not have been built.
        if (HasFatalFailure()) {
            return;
        }
        // Listing the installed aliases must work for the deletion step.
        waitForTask(m_aliases->bulkDelete({ QStringLiteral("LOC-BROKEN") }));
        storePreset(1, library::kSea);
        makeHolders();
        m_manager
            = std::make_unique<SelectionManagerBloc>(*m_assetMetadataBloc, *m_demoModeBloc, *m_presetBloc,
                m_recoverService, *m_sceneBloc, m_situations, *m_skinBloc, *m_universeBloc, *m_timers);
        m_suspendService = std::make_unique<SuspendService>(*m_manager, *m_presetService, *m_timers);
        // The orchestration receives this wrapper instead of the service, so the test can compare
        // the calls made with the suspend count the real service keeps.
        m_counted = std::make_unique<CountedSuspend>(*m_suspendService);
        settle();
        m_manager->add(SelectionManagerSelectEvent(universe(library::kSea), preset(1), false));
        settle();
        // The starting point of each row, and the same state the test demands at its end.
        ASSERT_TRUE(std::holds_alternative<SelectionManagerSelectedState>(m_manager->state()));

        const auto updateInfo = std::make_shared<DevContentUpdateInfo>();
        // One download service serves both the download manager and the orchestration, and one
        // update info is likewise shared between the blocs and the music service.
        auto downloads = std::make_shared<UnusedDownloadService>();
        m_downloadBloc
            = std::make_unique<DownloadBloc>(std::make_shared<DownloadManager>(downloads), updateInfo);
        const auto aliases = std::make_shared<AliasRepository>(m_aliases);
        m_aliasParts = std::make_unique<tests::AliasServiceParts>(aliases);
        m_aliasService = std::make_shared<tests::RecordingAliasService>(
            m_aliasParts->factory, m_aliasParts->repository, m_aliasParts->files);
        m_universeService = std::make_shared<FailingUniverseService>(
            m_presetDataProvider, m_universeProvider, m_universeRepository);
        m_bloc = std::make_unique<UpdateOrchestrationBloc>(*m_counted, *m_downloadBloc, m_installs, downloads,
            m_aliasService, m_universeService,
            std::make_shared<AutomatedMusicDownloadService>(
                std::make_shared<EmptyCatalogue>(), aliases, m_maps, updateInfo),
            std::make_shared<MapsUnchanged>(), std::make_shared<tests::GivenIntegrity>(),
            std::make_shared<DeletedAssetsCache>(), updateInfo);
    }

    // Taken down against the order of construction: the orchestration first, since it was given
    // the other parts, then the suspend service before the manager it works on, and the base's
    // holders last. Members would otherwise be destroyed only after the base's TearDown had run.
    void TearDown() override
    {
        m_bloc.reset();
        m_downloadBloc.reset();
        m_suspendService.reset();
        m_manager.reset();
        SelectionStackFixture::TearDown();
    }

    // A plan without downloads that deletes one installed alias the account no longer owns.
    std::shared_ptr<const AssetSyncPlanResult> deletingPlan()
    {
        auto result = std::make_shared<AssetSyncPlanResult>();
        result->plan = std::make_shared<AssetSyncPlan>();
        for (const Alias& alias : waitForTask(m_aliasService->getAllAliases())) {
            if (alias.aliasModel().aliasProductionCode() == QStringLiteral("SND-SWORD")) {
                result->plan->aliasesToDelete << alias;
            }
        }
        // An EXPECT because ASSERT macros cannot be used in a function that returns a value.
        // Exactly one alias must match, or the run would have no deletion that could fail.
        EXPECT_EQ(result->plan->aliasesToDelete.size(), 1);
        return result;
    }

    // Out of line: inlined into a test body, GCC 12 takes the absent preset code's guarded move
    // for a read of uninitialised memory.
    [[gnu::noinline]] StartUpdateOrchestrationEvent startEvent(bool showSummary)
    {
        return StartUpdateOrchestrationEvent(deletingPlan(), showSummary);
    }

    tests::ScriptedInstallQueue m_installs;
    std::shared_ptr<MusicMaps> m_maps = std::make_shared<MusicMaps>();
    std::unique_ptr<SelectionManagerBloc> m_manager;
    std::unique_ptr<SuspendService> m_suspendService;
    std::unique_ptr<CountedSuspend> m_counted;
    std::unique_ptr<DownloadBloc> m_downloadBloc;
    std::unique_ptr<tests::AliasServiceParts> m_aliasParts;
    std::shared_ptr<tests::RecordingAliasService> m_aliasService;
    std::shared_ptr<FailingUniverseService> m_universeService;
    std::unique_ptr<UpdateOrchestrationBloc> m_bloc;
};

// Each row runs the same course: set the fault, start, send the ending event if there is one, then
// check that one suspend was matched by one resume.
TEST_P(UpdateSuspensionTest, TheBoardIsResumedExactlyOnce)
{
    const RunEnd& row = GetParam();
    m_aliasService->failDeletes = row.fault == Fault::deletion;
    m_universeService->fail = row.fault == Fault::universes;
    // The first read filters the deletions; the second builds the music plan.
    m_maps->failFromRead = row.fault == Fault::music ? 2 : 1'000;

    m_bloc->add(startEvent(row.showSummary));
    settle();
    EXPECT_EQ(m_counted->suspends, 1);
    if (row.ending) {
        // Here the run waits for the user, so the board must still be suspended; a resume that
        // came too early would be caught at this point rather than hidden by the final checks.
        ASSERT_EQ(m_bloc->phase(), row.showSummary ? Phase::summary : Phase::completed);
        ASSERT_TRUE(std::holds_alternative<SelectionManagerSuspendedState>(m_manager->state()));
        // Visiting the variant hands add() the concrete event type.
        std::visit([this](const auto& event) { m_bloc->add(event); }, *row.ending);
        settle();
    }

    EXPECT_EQ(m_bloc->phase(), Phase::completed);
    // Successful and failed runs both end in the completed phase, so the phase cannot tell them
    // apart; the type of the state does.
    EXPECT_EQ(std::dynamic_pointer_cast<const UpdateOrchestrationErrorState>(m_bloc->state()) != nullptr,
        row.endsInError);
    EXPECT_EQ(m_counted->resumes, 1);
    // The number of calls alone does not show that the board is free; the real service's own count
    // must be back at zero as well.
    EXPECT_EQ(m_suspendService->suspendCount(), 0);
    EXPECT_TRUE(std::holds_alternative<SelectionManagerSelectedState>(m_manager->state()));
}

// The first four rows end by themselves, three of them through a fault. The last two stop at the
// summary and are ended by the finish or the reset event, neither of which may count as an error.
INSTANTIATE_TEST_SUITE_P(Ends, UpdateSuspensionTest,
    ::testing::Values(RunEnd { "DeletionFails", Fault::deletion, false, std::nullopt, true },
        RunEnd { "UniverseRebuildFails", Fault::universes, false, std::nullopt, true },
        RunEnd { "MusicPlanFails", Fault::music, false, std::nullopt, true },
        RunEnd { "NothingLeftToDownload", Fault::none, false, std::nullopt, false },
        RunEnd { "SummaryFinished", Fault::none, true, FinishUpdateOrchestrationEvent(), false },
        RunEnd { "SummaryReset", Fault::none, true, ResetOrchestrationPhaseEvent(), false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sonorell::testing
