// The home page's opening without the page, over the application's wiring on virtual time: the
// setup block with its banner wait (none without a banner host), and the block skipped after an
// earlier selection.
#include "sea_board_records.h"
#include "support/app_harness.h"
#include "support/reported_errors.h"

#include "common/blocs/banner/sr_banner_active_cubit.h"
#include "common/blocs/home_opening/home_opening_workflow.h"
#include "common/blocs/user/user_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/services/download/sri_content_update_info.h"
#include "common/services/rate_prompt/rate_prompt_service.h"
#include "common/utils/task_utils.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

using namespace std::chrono_literals;
using Step = HomeOpeningState::Step;

class HomeOpeningWorkflowTest : public ::testing::Test {
protected:
    explicit HomeOpeningWorkflowTest(AppHarness::Options options = {})
        : harness(std::move(options))
    {
    }

    // Sea with Harbour stored, automatic update checks off.
    void SetUp() override
    {
        harness.startUp();
        waitForTask(DbUniverseDataProvider().create(QStringLiteral("u-sea"), sea));
        waitForTask(DbPresetDataDataprovider().create(harbour.uuid().uuid(), harbour));
        waitForTask(harness.storage().writeBool(PersistentStorageKeys::autoContentUpdateCheckEnabled, false));
        harness.buildRoot();
        harness.serveEmptyCatalogue();
    }

    void TearDown() override
    {
        m_states.cancel();
        workflow.reset();
        harness.settle();
        harness.stop();
    }

    void open()
    {
        auto scope = harness.childScope();
        scope->provide(std::make_shared<RatePromptService>());
        workflow = std::make_shared<HomeOpeningWorkflow>(scope);
        m_states = workflow->listen([this](const HomeOpeningState& state) { steps << state.step; });
        startDetached(workflow->openingSequence());
        harness.settle();
    }

    int logged(const QString& text) const
    {
        return static_cast<int>(errors.capture.messagesContaining(text).size());
    }

    const Universe sea = seaUniverseRecord();
    const PresetData harbour = harbourPresetRecord();
    ReportedErrors errors { true };
    AppHarness harness;
    std::shared_ptr<HomeOpeningWorkflow> workflow;
    QList<Step> steps;

private:
    BlocBase::Subscription m_states;
};

struct BannerWaitCase {
    const char* name;
    bool withBannerHost;
    // A signed-in user whose banner page is held back by the host: a host that is slow.
    bool slowPage;
    // The virtual time from the opening to the recovery.
    std::chrono::milliseconds recoveryAfter;
};

class HomeOpeningBannerWaitTable : public HomeOpeningWorkflowTest,
                                   public ::testing::WithParamInterface<BannerWaitCase> {
protected:
    HomeOpeningBannerWaitTable()
        : HomeOpeningWorkflowTest(AppHarness::Options { .withBannerHost = GetParam().withBannerHost })
    {
    }
};

// A quiet start asks for the recovery once the banner holder left `collecting`, or after at most
// the banner wait; without a banner host nothing is to come and it does not wait at all.
TEST_P(HomeOpeningBannerWaitTable, AQuietStartAsksForTheRecoveryAfterTheBannerWait)
{
    const BannerWaitCase& c = GetParam();
    const auto gate = std::make_shared<ResponseGate>();
    if (c.slowPage) {
        ScriptedResponse page;
        page.body = "<html><head><meta srversion=\"3\"></head></html>";
        page.gate = gate;
        harness.bannerHost().setResponse("GET", QStringLiteral("/in-app-windows-production"), page);
        const auto user = harness.get<UserBloc>();
        user->add(UserInitiated());
        ASSERT_TRUE(
            harness.runUntil([&user] { return std::holds_alternative<UserLoggedInState>(user->state()); }));
    }
    open();
    if (c.recoveryAfter > 0ms) {
        harness.advance(c.recoveryAfter - 1ms);
        harness.settle();
        EXPECT_TRUE(steps.isEmpty()) << "still waiting for the banner";
        harness.advance(1ms);
        harness.settle();
    }
    EXPECT_EQ(steps, (QList<Step> { Step::recovery, Step::done }));
    EXPECT_FALSE(workflow->state().showBanner);
    EXPECT_EQ(logged(QStringLiteral("Banner cubit still collecting after 3s — proceeding without it")),
        c.recoveryAfter > 0ms ? 1 : 0);
    EXPECT_EQ(
        logged(QStringLiteral("[NoUniverseDbg] initState: captured orchPhase=UpdateOrchestrationPhase.idle, "
                              "selectionState=SelectionManagerInitialState, demoState=DemoDisabled")),
        1);
    const auto banner = harness.get<SRBannerActiveCubit>();
    if (c.slowPage) {
        // The late page still reaches the holder.
        gate->open();
        EXPECT_TRUE(harness.runUntil([&banner] { return banner->state() == SRBannerActiveStates::show; }));
    } else {
        EXPECT_EQ(banner->state(),
            c.withBannerHost ? SRBannerActiveStates::collecting : SRBannerActiveStates::disabled);
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, HomeOpeningBannerWaitTable,
    ::testing::Values(BannerWaitCase { "NoBannerHost", false, false, 0ms },
        BannerWaitCase { "HostButNobodySignedIn", true, false, HomeOpeningWorkflow::kBannerWait },
        BannerWaitCase { "SlowHost", true, true, HomeOpeningWorkflow::kBannerWait }),
    [](const ::testing::TestParamInfo<BannerWaitCase>& info) { return std::string(info.param.name); });

struct RunStartCase {
    const char* name;
    // Turns of the event loop between the run's start and its first phase.
    int turnsBeforeFirstPhase;
};

class HomeOpeningRunStartTable : public HomeOpeningWorkflowTest,
                                 public ::testing::WithParamInterface<RunStartCase> { };

// With the automatic check on, the universe form waits for the return of the run the opening
// starts instead of opening under the update page, however many turns the run's first steps take
// before its phase leaves idle.
TEST_P(HomeOpeningRunStartTable, AnUpdateCheckItStartsHoldsTheRecoveryBack)
{
    const int turns = GetParam().turnsBeforeFirstPhase;
    // The run writes its progress log's first line before it sets its first phase: a listener of
    // that log that keeps the event loop turning stands for slower first steps.
    bool started = false;
    const auto progress = harness.get<SRIContentUpdateInfo>();
    const QMetaObject::Connection slowSteps
        = QObject::connect(progress.get(), &SRIContentUpdateInfo::textChanged, [&started, turns] {
              if (started) {
                  return;
              }
              started = true;
              for (int turn = 0; turn < turns; ++turn) {
                  QCoreApplication::processEvents();
              }
          });
    waitForTask(harness.storage().writeBool(PersistentStorageKeys::autoContentUpdateCheckEnabled, true));
    open();
    QObject::disconnect(slowSteps);
    EXPECT_TRUE(started);
    EXPECT_EQ(steps, QList<Step> { Step::done });
    EXPECT_EQ(logged(QStringLiteral("[NoUniverseDbg] initState: update is running "
                                    "(phase=UpdateOrchestrationPhase.checkingPlan) → skipping banner + "
                                    "RecoverHandler / universe dialog")),
        1);
}

INSTANTIATE_TEST_SUITE_P(FirstSteps, HomeOpeningRunStartTable,
    ::testing::Values(RunStartCase { "AtOnce", 0 }, RunStartCase { "OneTurnLater", 1 },
        RunStartCase { "FiveTurnsLater", 5 }),
    [](const ::testing::TestParamInfo<RunStartCase>& info) { return std::string(info.param.name); });

TEST_F(HomeOpeningWorkflowTest, ASelectionWithAnIdlePhaseSkipsTheRecovery)
{
    const auto selection = harness.get<SelectionManagerBloc>();
    selection->add(SelectionManagerSelectEvent(sea, Preset(harbour), false));
    for (int i = 0; i < 50 && !std::holds_alternative<SelectionManagerSelectedState>(selection->state());
         ++i) {
        harness.advance(100ms);
    }
    ASSERT_TRUE(std::holds_alternative<SelectionManagerSelectedState>(selection->state()));
    open();
    EXPECT_EQ(steps, QList<Step> { Step::done });
    EXPECT_EQ(logged(QStringLiteral("[NoUniverseDbg] initState: universe/banner setup block SKIPPED — "
                                    "RecoverHandler not created (orchPhase=UpdateOrchestrationPhase.idle, "
                                    "selectionState=SelectionManagerSelectedState)")),
        1);
}

} // namespace
} // namespace sonorell::tests
