// The scene list's factory copy without a screen: the copy becomes the soundboard's preset only
// while the list is shown, and the wait for its scenes ends with them, on stop() or after
// kCopyTimeout of virtual time.
#include "scene_list_fixture.h"

#include "common/utils/task_utils.h"
#include "features/soundboard/blocs/scene_list/scene_list_workflow.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::testing;

namespace {

// Checks that a copied preset is selected just when the scene list is shown, and how the wait for
// its scenes ends: true once they are there, false on a timeout or stop(). Each test calls the
// workflow, turns the event loop by hand and reads three records: the selections the manager was
// asked for, the `waiting` flags collected by the subscription, and `ready`, which the detached
// wait fills. Time passes through m_timers.advance(), so the timeout test does not really wait.
class SceneListWorkflowTest : public SceneListFixture {
protected:
    void SetUp() override
    {
        SceneListFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        selectPreset(scenes::kHarbourId);
        // Drops anything recorded so far, so that the tests count just the selections made by the
        // copy.
        m_selectionManager->selects.clear();
        workflow = SceneListWorkflow::fromContext(*scope());
        m_states = workflow->listen(
            [this](const SceneListWorkflowState& state) { waiting << state.waitingForCopy; });
    }

    void TearDown() override
    {
        // The listener writes to `waiting` through `this`, so it is cancelled before the workflow
        // and the fixture go.
        m_states.cancel();
        workflow.reset();
        SceneListFixture::TearDown();
    }

    // Starts the wait for the copy's scenes; its outcome lands in `ready`.
    void startWait(const QString& name)
    {
        // The lambda captures nothing and takes its data as parameters: the coroutine frame keeps
        // those, while captures would die with the temporary closure at the first suspension.
        startDetached([](std::shared_ptr<SceneListWorkflow> flow, QString name,
                          std::shared_ptr<std::optional<bool>> ready) -> QCoro::Task<void> {
            const bool outcome = co_await flow->waitForUserPresetScenes(name);
            *ready = outcome;
        }(workflow, name, ready));
    }

    std::shared_ptr<SceneListWorkflow> workflow;
    std::shared_ptr<std::optional<bool>> ready = std::make_shared<std::optional<bool>>();
    QList<bool> waiting;

private:
    BlocBase::Subscription m_states;
};

TEST_F(SceneListWorkflowTest, ShownCopyIsSelectedKeepingThePlayStateAndEndsTheWait)
{
    workflow->setShown(true);
    workflow->copyPreset(universe(), QStringLiteral("Harbour mine"));
    startWait(QStringLiteral("Harbour mine"));
    // A fixed number of turns: a wait that never finishes leaves `ready` empty and fails the check
    // instead of hanging the test.
    for (int i = 0; i < 5; ++i) {
        tests::drainEvents();
    }
    ASSERT_EQ(*ready, std::optional<bool>(true));
    EXPECT_EQ(loadedScenes().preset.data().defaultDisplayName(), QStringLiteral("Harbour mine"));
    ASSERT_EQ(m_selectionManager->selects.size(), 1u);
    EXPECT_EQ(
        m_selectionManager->selects[0].preset.data().defaultDisplayName(), QStringLiteral("Harbour mine"));
    EXPECT_TRUE(m_selectionManager->selects[0].keepSnapshot);
    EXPECT_EQ(waiting, (QList<bool> { true, false }));

    // Already there: the next wait ends at once.
    ready->reset();
    startWait(QStringLiteral("Harbour mine"));
    // No events are drained between start and check, so the wait has to finish before startWait()
    // returns.
    EXPECT_EQ(*ready, std::optional<bool>(true));
}

TEST_F(SceneListWorkflowTest, CopyWhileHiddenSelectsNothing)
{
    workflow->copyPreset(universe(), QStringLiteral("Harbour mine"));
    for (int i = 0; i < 5; ++i) {
        tests::drainEvents();
    }
    EXPECT_EQ(loadedScenes().preset.data().defaultDisplayName(), QStringLiteral("Harbour mine")) << "copied";
    EXPECT_TRUE(m_selectionManager->selects.empty());
}

TEST_F(SceneListWorkflowTest, WaitEndsAfterTheTimeOutOrOnStop)
{
    // The preset holder goes, so the copy never comes.
    m_presetBloc->close();
    tests::drainEvents();
    startWait(QStringLiteral("Harbour mine"));
    // One millisecond short of the limit the wait must still be open; the next millisecond reaches
    // it exactly and ends it with false.
    m_timers.advance(SceneListWorkflow::kCopyTimeout - std::chrono::milliseconds(1));
    tests::drainEvents();
    EXPECT_FALSE(ready->has_value());
    EXPECT_TRUE(workflow->state().waitingForCopy);
    m_timers.advance(std::chrono::milliseconds(1));
    tests::drainEvents();
    EXPECT_EQ(*ready, std::optional<bool>(false));
    EXPECT_FALSE(workflow->state().waitingForCopy);

    ready->reset();
    startWait(QStringLiteral("Harbour mine"));
    // No time is advanced here, so the false comes from stop() and not from the timeout.
    workflow->stop();
    tests::drainEvents();
    EXPECT_EQ(*ready, std::optional<bool>(false)) << "ended by the close";
    ready->reset();
    startWait(QStringLiteral("Harbour mine"));
    EXPECT_EQ(*ready, std::optional<bool>(false)) << "a later wait ends at once";
}

} // namespace
