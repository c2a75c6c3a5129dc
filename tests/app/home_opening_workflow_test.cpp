// The home page's opening without the page, over the application's wiring on virtual time: the
// setup block with its banner wait, and the block skipped after an earlier selection.
#include "sea_board_records.h"
#include "support/app_harness.h"
#include "support/reported_errors.h"

#include "common/blocs/home_opening/home_opening_workflow.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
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

TEST_F(HomeOpeningWorkflowTest, AQuietStartAsksForTheRecoveryOnceTheBannerWaitRunsOut)
{
    open();
    harness.advance(HomeOpeningWorkflow::kBannerWait - 1ms);
    harness.settle();
    EXPECT_TRUE(steps.isEmpty()) << "still waiting for the banner";
    harness.advance(1ms);
    harness.settle();
    EXPECT_EQ(steps, (QList<Step> { Step::recovery, Step::done }));
    EXPECT_FALSE(workflow->state().showBanner);
    EXPECT_EQ(logged(QStringLiteral("Banner cubit still collecting after 3s — proceeding without it")), 1);
    EXPECT_EQ(
        logged(QStringLiteral("[NoUniverseDbg] initState: captured orchPhase=UpdateOrchestrationPhase.idle, "
                              "selectionState=SelectionManagerInitialState, demoState=DemoDisabled")),
        1);
}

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
