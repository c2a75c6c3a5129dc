/*
 * Checks how a scene preset workflow gives back the universe and the highlight on exit, and how it
 * follows deletes and renames of the loaded preset. The fixture fills the database, builds the
 * program, loads "Tavern" in "Sea" and only then makes the workflow. A test then moves the blocs
 * away from that point or sends them an event, calls the workflow and lets virtual time run.
 * Results are read from the bloc states and from loads, which collects the names the selection
 * manager reports as selected.
 */
#include "support/app_harness.h"
#include "support/log_capture.h"

#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/repositories/preset/preset_metadata_repository.h"
#include "common/repositories/universe/i_universe_repository.h"
#include "common/utils/task_utils.h"
#include "features/drawer/blocs/presets/scene_preset_workflow.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sonorell;

namespace {

// Pads the number with zeros to twelve decimal digits, so 3 ends in 000000000003. The same helper
// stores the presets and finds them again, which lets tests name a preset by its number alone.
QString presetId(int n)
{
    return QStringLiteral("00000000-0000-1000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// Category and universe are given only as tags, and the production code is derived from the
// number, PRE-4 for 4, so presets with different numbers never share one.
PresetData presetData(int n, const QString& name, const QString& universe, const QString& category)
{
    return PresetData({ .id = UuidValue(presetId(n)),
        .defaultSituation = QStringLiteral("relaxed"),
        .defaultDisplayName = name,
        .tags = { QStringLiteral("category=") + category, QStringLiteral("universe=") + universe,
            QStringLiteral("aliasProductionCode=PRE-") + QString::number(n) } });
}

// The program after its start-up on virtual time, with "Sea" (the factory preset "Harbour", the
// user presets "Forest" and "Tavern") and "Void" (the user preset "Cave"); no screen.
class ScenePresetWorkflowTest : public ::testing::Test {
protected:
    // The order matters: the universes and the factory preset are written straight through the
    // data providers before buildRoot, while the user presets go through the repository, which is
    // fetched from the built root.
    void SetUp() override
    {
        harness.startUp();
        DbUniverseDataProvider universes;
        for (const QString& tag : { QStringLiteral("Sea"), QStringLiteral("Void") }) {
            // Key and id are the lower-case form, "u-sea" for "Sea", while the tag keeps its
            // capital; selectUniverse compares with the tag.
            waitForTask(universes.create(QStringLiteral("u-") + tag.toLower(),
                Universe({ .id = UuidValue(QStringLiteral("u-") + tag.toLower()),
                    .tagsAsStrings = QStringList { QStringLiteral("universe=") + tag },
                    .defaultDisplayName = tag })));
        }
        const PresetData factory
            = presetData(1, QStringLiteral("Harbour"), QStringLiteral("Sea"), QStringLiteral("Factory"));
        waitForTask(DbPresetDataDataprovider().create(factory.uuid().uuid(), factory));
        harness.buildRoot();
        presetRepository = harness.get<PresetMetadataRepository>();
        for (const PresetData& data :
            { presetData(3, QStringLiteral("Forest"), QStringLiteral("Sea"), QStringLiteral("User")),
                presetData(4, QStringLiteral("Tavern"), QStringLiteral("Sea"), QStringLiteral("User")),
                presetData(5, QStringLiteral("Cave"), QStringLiteral("Void"), QStringLiteral("User")) }) {
            waitForTask(presetRepository->addPreset(Preset(data)));
        }
        universeBloc = harness.get<UniverseBloc>();
        presetBloc = harness.get<PresetBloc>();
        selection = harness.get<SelectionManagerBloc>();
        // Only selected states are recorded; states in between are passed over. The listener holds
        // this, so the subscription is kept in m_loads and cancelled in TearDown.
        m_loads = selection->listen([this](const SelectionManagerStates& state) {
            if (const auto* selected = std::get_if<SelectionManagerSelectedState>(&state)) {
                loads << selected->preset.data().defaultDisplayName();
            }
        });
        harness.settle();
        selectUniverse(QStringLiteral("Sea"));
        load(4);
        // Made last, so that "Tavern" is already loaded and is the preset that exit has to come
        // back to.
        workflow = ScenePresetWorkflow::fromContext(*harness.childScope());
    }

    // Lets go of the workflow first and cancels the listener before the harness stops, so nothing
    // published while stopping reaches loads.
    void TearDown() override
    {
        workflow.reset();
        m_loads.cancel();
        harness.stop();
    }

    // Takes the stored universe with that tag and returns once the selection has settled. A
    // missing tag fails the test, but FAIL leaves only this helper, so the caller runs on.
    void selectUniverse(const QString& tag)
    {
        for (const Universe& stored : *harness.get<IUniverseRepository>()->universes()) {
            if (stored.tag() == tag) {
                universeBloc->add(UniverseSelectEvent(stored));
                harness.settle();
                return;
            }
        }
        FAIL() << "no universe " << tag.toStdString();
    }

    // Throws for an unknown number because FAIL can only be used in a function returning void, and
    // there is no empty Preset to give back.
    Preset listed(int n) const
    {
        for (const Preset& preset : *presetRepository->presets()) {
            if (preset.data().uuid().uuid() == presetId(n)) {
                return preset;
            }
        }
        throw std::logic_error("not listed");
    }

    // The soundboard plays that preset, highlighted.
    void load(int n)
    {
        const Preset preset = listed(n);
        // The soundboard and the highlight belong to two different blocs and are set one after the
        // other; the exit tests depend on being able to move one without the other.
        selection->add(SelectionManagerSelectEvent(*preset.storedUniverse(), preset, false));
        settleLoads();
        presetBloc->add(PresetSelectEvent(preset));
        harness.settle();
        // Forgets the names recorded while loading, so a test that expects loads to be empty sees
        // only what it caused itself.
        loads.clear();
    }

    // Lets the selection manager finish what it was asked for.
    void settleLoads()
    {
        // Twenty steps of 100 ms, two seconds of virtual time in all.
        for (int i = 0; i < 20; ++i) {
            harness.advance(std::chrono::milliseconds(100));
        }
    }

    // Empty while no preset is highlighted, so a check that the name differs from "Tavern" also
    // holds in that case.
    QString highlighted() const
    {
        const auto* selected = std::get_if<PresetSelectedState>(&presetBloc->state());
        return selected ? selected->preset.data().defaultDisplayName() : QString();
    }

    // Empty both when no universe is selected and when the selected one has no tag.
    QString selectedUniverse() const
    {
        const auto* selected = std::get_if<UniverseSelectedState>(&universeBloc->state());
        return selected ? selected->universe.tag().value_or(QString()) : QString();
    }

    // The rename test dereferences this directly, which is fine only while a universe is selected,
    // as it is after SetUp.
    std::optional<Universe> universeOf() const
    {
        const auto* selected = std::get_if<UniverseSelectedState>(&universeBloc->state());
        return selected ? std::optional<Universe>(selected->universe) : std::nullopt;
    }

    // Reads the workflow itself, so it must not be called after a test has reset it.
    QString loadedName() const
    {
        return workflow->state().loaded ? workflow->state().loaded->data().defaultDisplayName() : QString();
    }

    // Declared before the harness, so it is already capturing when the harness is constructed and
    // is destroyed after it.
    tests::InitialisedLogCapture log { true };
    tests::AppHarness harness;
    std::shared_ptr<UniverseBloc> universeBloc;
    std::shared_ptr<PresetBloc> presetBloc;
    std::shared_ptr<SelectionManagerBloc> selection;
    std::shared_ptr<PresetMetadataRepository> presetRepository;
    std::shared_ptr<ScenePresetWorkflow> workflow;
    QStringList loads;

private:
    BlocBase::Subscription m_loads;
};

// Selecting "Void" moves the highlight to its one preset, "Cave", while the soundboard still has
// "Tavern". Exit first asks for "Sea", waits until it is selected and then asks for "Tavern". That
// loads stays empty shows that only the highlight moves and nothing is loaded anew.
TEST_F(ScenePresetWorkflowTest, ExitPutsTheUniverseAndTheHighlightBackOnTheLoadedPreset)
{
    selectUniverse(QStringLiteral("Void"));
    ASSERT_EQ(highlighted(), QStringLiteral("Cave"));
    startDetached(workflow->exit());
    harness.settle();
    EXPECT_TRUE(workflow->state().exited);
    EXPECT_EQ(selectedUniverse(), QStringLiteral("Sea"));
    EXPECT_EQ(highlighted(), QStringLiteral("Tavern"));
    EXPECT_TRUE(loads.isEmpty());
}

TEST_F(ScenePresetWorkflowTest, ExitGivesUpWaitingAfterFiveSeconds)
{
    selectUniverse(QStringLiteral("Void"));
    // The universe's answer is still queued when the time is up.
    startDetached(workflow->exit());
    // Advances the timers alone, without settling, so the queued answer is not handled in between.
    // 4999 ms leaves the exit waiting; one more makes exactly 5000 and ends the wait.
    harness.timers()->advance(std::chrono::milliseconds(4999));
    EXPECT_FALSE(workflow->state().exited);
    harness.timers()->advance(std::chrono::milliseconds(1));
    harness.settle();
    // Running out of time still counts as having exited: the step back to the preset is dropped
    // and a line is logged, but the state is set.
    EXPECT_TRUE(workflow->state().exited);
    EXPECT_NE(highlighted(), QStringLiteral("Tavern")) << "the preset was never asked back";
    EXPECT_FALSE(log.messagesContaining(QStringLiteral("was not selected in time")).isEmpty());
}

TEST_F(ScenePresetWorkflowTest, ExitLetGoAsksNothingMore)
{
    selectUniverse(QStringLiteral("Void"));
    startDetached(workflow->exit());
    // Drops the fixture's reference while the exit is still waiting. The request for the universe
    // went out before that wait and is carried out; the request for the preset would come after it
    // and is not made.
    workflow.reset();
    harness.settle();
    EXPECT_EQ(selectedUniverse(), QStringLiteral("Sea")) << "asked before the screen went";
    EXPECT_NE(highlighted(), QStringLiteral("Tavern"));
}

// Fails the first wait it is asked for, then keeps time as the harness does.
class FailingOnceTimers final : public ITimeoutScheduler {
public:
    explicit FailingOnceTimers(std::shared_ptr<ITimeoutScheduler> timers)
        : m_timers(std::move(timers))
    {
    }
    // The flag is set before the throw, so the next call already reaches the wrapped scheduler.
    std::shared_ptr<void> schedule(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        if (!m_failed) {
            m_failed = true;
            throw std::runtime_error("no timer");
        }
        return m_timers->schedule(delay, std::move(fire));
    }

private:
    std::shared_ptr<ITimeoutScheduler> m_timers;
    bool m_failed = false;
};

TEST_F(ScenePresetWorkflowTest, AnExitThatFailedCanBeAskedAgain)
{
    // Built by hand to pass in the failing scheduler, and before "Void" is selected, so it too
    // starts out with "Tavern" loaded.
    workflow = std::make_shared<ScenePresetWorkflow>(
        presetBloc, universeBloc, selection, std::make_shared<FailingOnceTimers>(harness.timers()));
    selectUniverse(QStringLiteral("Void"));
    // The exception leaves the coroutine and comes out of waitForTask. The failed exit must not be
    // taken for a finished or running one, or the second call would do nothing.
    EXPECT_THROW(waitForTask(workflow->exit()), std::runtime_error);
    EXPECT_FALSE(workflow->state().exited);

    startDetached(workflow->exit());
    harness.settle();
    EXPECT_TRUE(workflow->state().exited);
    EXPECT_EQ(selectedUniverse(), QStringLiteral("Sea"));
    EXPECT_EQ(highlighted(), QStringLiteral("Tavern"));
}

// In both halves the bloc is told of the deletion first and the workflow afterwards, as the
// workflow loads whatever is highlighted once the loaded preset is gone. Only the deletion of the
// loaded preset, number 4, may lead to a load.
TEST_F(ScenePresetWorkflowTest, DeletingTheLoadedPresetLoadsTheNextHighlightEvenWhenLetGo)
{
    presetBloc->add(PresetDeletedEvent(presetId(3)));
    workflow->followDeleted({ presetId(3) });
    settleLoads();
    EXPECT_TRUE(loads.isEmpty()) << "Tavern is still on the soundboard";

    presetBloc->add(PresetDeletedEvent(presetId(4)));
    workflow->followDeleted({ presetId(4) });
    // Watches the workflow without keeping it alive. After the reset only the pending work can
    // hold it, so the load must still happen, and the pointer must be expired once it has.
    const std::weak_ptr<ScenePresetWorkflow> kept = workflow;
    workflow.reset();
    settleLoads();
    ASSERT_EQ(loads.size(), 1);
    // Compared with the current highlight rather than a fixed name, so the test does not lay down
    // which preset comes next.
    EXPECT_EQ(loads.first(), highlighted());
    EXPECT_NE(loads.first(), QStringLiteral("Tavern"));
    EXPECT_TRUE(kept.expired()) << "released once loaded";
}

TEST_F(ScenePresetWorkflowTest, RenamingTheLoadedPresetReloadsItUnderTheNewName)
{
    presetBloc->add(PresetRenamedEvent(*universeOf(), presetId(3), QStringLiteral("Grove")));
    workflow->followRenamed(presetId(3), QStringLiteral("Grove"));
    settleLoads();
    EXPECT_TRUE(loads.isEmpty()) << "another preset's rename leaves the soundboard alone";

    // The loaded preset's rename gives exactly one load, already under the new name, and the
    // workflow's own state has to carry "Inn" as well.
    presetBloc->add(PresetRenamedEvent(*universeOf(), presetId(4), QStringLiteral("Inn")));
    workflow->followRenamed(presetId(4), QStringLiteral("Inn"));
    settleLoads();
    EXPECT_EQ(loads, QStringList { QStringLiteral("Inn") });
    EXPECT_EQ(loadedName(), QStringLiteral("Inn"));
}

} // namespace
