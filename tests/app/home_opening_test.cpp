// The home page's opening sequence over the application's wiring: the content update check by
// the stored switch and the phase, demo mode, the banner wait, and the app starts counted once per
// process.
#include "app/home_fixture.h"

#include "common/blocs/home_opening/home_opening_workflow.h"
#include "common/services/recover/recover_handler.h"
#include "support/added_events.h"
#include "utils/bloc/bloc_observer.h"

namespace sonorell::tests {
namespace {

class HomeOpeningTest : public HomeFixture {
protected:
    using HomeFixture::HomeFixture;
    ~HomeOpeningTest() override { BlocBase::setObserver(nullptr); }

    void observe() { BlocBase::setObserver(events); }
    int added(const char* event) const
    {
        return events->count(QStringLiteral("UpdateOrchestrationBloc:") + QString::fromLatin1(event));
    }
    UpdateOrchestrationPhase phase() { return harness.get<UpdateOrchestrationBloc>()->phase(); }

    std::shared_ptr<AddedEvents> events = std::make_shared<AddedEvents>();
};

struct OpeningCase {
    const char* name;
    bool autoCheck;
    // The phase was moved on before the home page opened.
    bool completedBefore;
    int runsStarted;
    int resets;
    bool leavesForUpdate;
    int notIdleWarnings;
};

class HomeOpeningTableTest : public HomeOpeningTest, public ::testing::WithParamInterface<OpeningCase> { };

TEST_P(HomeOpeningTableTest, TheUpdateCheckFollowsTheSwitchAndThePhase)
{
    const OpeningCase& given = GetParam();
    start([this, &given] {
        if (!given.autoCheck) {
            autoCheckOff(harness);
        }
    });
    if (given.completedBefore) {
        completePhase();
    }
    observe();
    openHome();

    EXPECT_EQ(added("StartUpdateOrchestrationEvent"), given.runsStarted);
    EXPECT_EQ(added("ResetOrchestrationPhaseEvent"), given.resets);
    EXPECT_EQ(visits, given.leavesForUpdate ? QStringList { "/content_update_new" } : QStringList());
    EXPECT_EQ(page.isNull(), given.leavesForUpdate);
    // The run ends by itself on the empty catalogue, before the harness stops.
    EXPECT_TRUE(harness.runUntil([this] { return phase() == UpdateOrchestrationPhase::completed; }));
    EXPECT_EQ(logged(QStringLiteral("[NoUniverseDbg] triggerCheckForUpdates: autoContentUpdateCheckEnabled=")
                  + (given.autoCheck ? QStringLiteral("true") : QStringLiteral("false"))),
        1);
    EXPECT_EQ(
        logged(QStringLiteral("NOT dispatching StartUpdateOrchestrationEvent — orchestrator not idle "
                              "(phase=UpdateOrchestrationPhase.completed); content-update screen will not "
                              "be forced")),
        given.notIdleWarnings);
}

INSTANTIATE_TEST_SUITE_P(Phases, HomeOpeningTableTest,
    ::testing::Values(OpeningCase { "OffAndIdle", false, false, 0, 1, false, 0 },
        OpeningCase { "OffAndCompleted", false, true, 0, 0, false, 0 },
        OpeningCase { "OnButNotIdle", true, true, 0, 0, false, 1 },
        OpeningCase { "OnAndIdle", true, false, 1, 0, true, 0 }),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

// The opening's values are read before its first wait, and the setup block runs on an empty
// selection: the recovery comes, the banner wait runs out, the start is counted.
TEST_F(HomeOpeningTest, AQuietStartCreatesTheRecoveryAfterTheBannerWait)
{
    startQuiet();
    openHome();
    ASSERT_NE(screen(), nullptr);
    EXPECT_NE(screen()->recoverHandler(), nullptr);
    EXPECT_EQ(
        logged(QStringLiteral("[NoUniverseDbg] initState: captured orchPhase=UpdateOrchestrationPhase.idle, "
                              "selectionState=SelectionManagerInitialState, demoState=DemoDisabled")),
        1);
    EXPECT_EQ(logged(QStringLiteral("[NoUniverseDbg] initState: entering universe/banner setup block → "
                                    "RecoverHandler will be created")),
        1);
    EXPECT_EQ(logged(QStringLiteral("Banner cubit still collecting after 3s — proceeding without it")), 1);
    EXPECT_EQ(logged(QStringLiteral("[NoUniverseDbg] initState: RecoverHandler ready (it decides whether the "
                                    "universe screen is shown)")),
        1);
}

class HomeOpeningWithoutBannerHostTest : public HomeOpeningTest {
protected:
    HomeOpeningWithoutBannerHostTest()
        : HomeOpeningTest(AppHarness::Options { .withBannerHost = false })
    {
    }
};

// No banner can come without a banner host: the universe form opens without the banner wait.
TEST_F(HomeOpeningWithoutBannerHostTest, AQuietStartOpensTheUniverseFormWithoutTheBannerWait)
{
    startQuiet();
    const std::chrono::milliseconds began = harness.timers()->now();
    openHome();
    ASSERT_NE(screen(), nullptr);
    ASSERT_NE(screen()->recoverHandler(), nullptr);
    EXPECT_TRUE(screen()->recoverHandler()->isDialogOpen());
    EXPECT_LT(harness.timers()->now() - began, HomeOpeningWorkflow::kBannerWait);
    EXPECT_EQ(logged(QStringLiteral("Banner cubit still collecting after 3s")), 0);
    EXPECT_EQ(harness.get<SRBannerActiveCubit>()->state(), SRBannerActiveStates::disabled);
}

// A selection made before, with the phase still idle: the setup block is skipped.
TEST_F(HomeOpeningTest, ASelectionWithAnIdlePhaseSkipsTheSetupBlock)
{
    startQuiet();
    selectHarbour();
    openHome();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->recoverHandler(), nullptr);
    EXPECT_EQ(logged(QStringLiteral(
                  "[NoUniverseDbg] initState: universe/banner setup block SKIPPED — RecoverHandler "
                  "not created (orchPhase=UpdateOrchestrationPhase.idle, "
                  "selectionState=SelectionManagerSelectedState)")),
        1);
}

TEST_F(HomeOpeningTest, DemoModeChecksNoUpdateCollectsNoBannerAndMarksTheDemoDownloaded)
{
    start([this] { storeDemoModeOn(); });
    signIn();
    const auto demo = harness.get<DemoModeBloc>();
    ASSERT_TRUE(harness.runUntil([&demo] { return std::holds_alternative<DemoEnabled>(demo->state()); }));
    ASSERT_FALSE(harness.preferences().demoContentDownloaded().value_or(false));
    observe();
    openHome();

    EXPECT_EQ(added("StartUpdateOrchestrationEvent"), 0);
    EXPECT_EQ(added("ResetOrchestrationPhaseEvent"), 0);
    EXPECT_EQ(harness.get<SRBannerActiveCubit>()->state(), SRBannerActiveStates::collecting)
        << "a signed-in user, yet nothing collected";
    EXPECT_EQ(harness.bannerHost().requests().size(), 0);
    EXPECT_TRUE(harness.preferences().demoContentDownloaded().value_or(false));
    EXPECT_EQ(logged(QStringLiteral("demoState=DemoEnabled")), 1);
}

// Two home screens of one process count one start; the next process counts again and keeps the
// first start's time.
TEST_F(HomeOpeningTest, StartsAreCountedOncePerProcess)
{
    startQuiet();
    ASSERT_EQ(harness.preferences().appOpenCount(), 0);
    openHome();
    openHome();
    EXPECT_EQ(harness.preferences().appOpenCount(), 1);
    EXPECT_EQ(harness.preferences().firstAppOpenDate(), QStringLiteral("2024-05-01T10:00:00.000Z"));

    ratePrompt = std::make_shared<RatePromptService>();
    router->scope()->provide(ratePrompt);
    harness.advance(std::chrono::hours(1));
    openHome();
    EXPECT_EQ(harness.preferences().appOpenCount(), 2);
    EXPECT_EQ(harness.preferences().firstAppOpenDate(), QStringLiteral("2024-05-01T10:00:00.000Z"));
}

} // namespace
} // namespace sonorell::tests
