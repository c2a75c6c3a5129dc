/*
 * Runs a SceneBloc over a preset holder and a scene repository and checks the traffic in both
 * directions. A preset selection or a repository publication comes in and ends in a loaded or
 * selected state; a create, edit, delete or reorder goes out as a renumbered list that must arrive
 * in the preset's record. The listener turns states into short strings and scene lists are
 * flattened the same way, so a test can compare a whole sequence at once. Recording starts with
 * makeBloc(), and tests clear the recorded states right before the step they examine.
 */
#include "common/blocs/library_blocs_fixture.h"
#include "common/blocs/scene/scene_bloc.h"
#include "common/exception_handling/base_exception.h"

#include <exception>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The numbers match those given to presetData() in the fixture: 1 is "Harbour", 2 is "Tavern".
const QString kHarbour = presetId(1);
const QString kTavern = presetId(2);
// Key under which the event observer counts the lists that the scene holder hands to the preset
// holder.
const QString kHandedOn = QStringLiteral("PresetBloc:PresetSceneEditedEvent");

// What a listener saw of a state: "Initial", "Loaded:<preset>", "Changing:<preset>" or
// "Selected:<preset>:<scene>" with "+" when the scene is to be applied, "-" when not.
QString shown(const SceneStates& state)
{
    // Must be asked first: loadedStateOf() answers for a selected state too, as loaded() relies
    // on, so in the other order a selection would be printed as "Loaded:".
    if (const auto* selected = std::get_if<SceneSelectedState>(&state)) {
        return QStringLiteral("Selected:") + selected->preset.data().defaultDisplayName() + QLatin1Char(':')
            + selected->scene->name() + (selected->apply ? QLatin1Char('+') : QLatin1Char('-'));
    }
    if (const SceneLoadedState* loaded = loadedStateOf(state)) {
        // A changing state also passes through loadedStateOf(), so the variant itself has to be
        // asked to tell the two apart.
        const QString kind = std::holds_alternative<SceneChangingState>(state) ? QStringLiteral("Changing:")
                                                                               : QStringLiteral("Loaded:");
        return kind + loaded->preset.data().defaultDisplayName();
    }
    return QStringLiteral("Initial");
}

// "Storm1 Calm2": each scene's name and list position, in list order.
QString layout(const std::vector<SceneConfigRef>& scenes)
{
    QStringList parts;
    for (const SceneConfigRef& kept : scenes) {
        // The number comes from the scene and not from the loop, so a list that was not renumbered
        // shows up: without renumbering, deleting Storm would give "Calm2 Fog3" instead of "Calm1
        // Fog2".
        parts << kept->name() + QString::number(kept->listPosition());
    }
    return parts.join(QLatin1Char(' '));
}

// Makes a scene that is in no list yet. Its position is 0, so the 4 in an expected "Dawn4" can
// only come from the renumbering. The id is the same for each call, so one list should take no
// more than one of these.
SceneConfigRef newScene(const QString& name)
{
    return std::make_shared<const SceneConfig>(
        UuidValue(QStringLiteral("5c000000-0000-1000-8000-0000000000ff")), name, 0, Parameters({}),
        MicroDateTime::fromMicrosecondsSinceEpoch(1'714'557'700'000'000LL, true));
}

// The factory preset "Harbour" (scenes Storm, Calm, Fog) and the user preset "Tavern" (Brawl) of
// "Sea", with "Harbour" selected by the preset holder before the scene holder is made.
class SceneBlocTest : public LibraryBlocsTest {
protected:
    SceneBlocTest()
    {
        storeRecord(presetData(1, "Harbour", "Sea", "Factory", {},
            { scene(1, QStringLiteral("Storm")), scene(2, QStringLiteral("Calm")),
                scene(3, QStringLiteral("Fog")) }));
        // Brawl carries position 4 although it is alone in its list. It stays 4 on loading
        // ("Brawl4") and becomes 1 once a change renumbers the list ("Brawl1 Dawn2").
        addUserPreset(presetData(2, "Tavern", "Sea", "User", {}, { scene(4, QStringLiteral("Brawl")) }));
        // Comes after both presets are stored, so that the preset holder finds them when it loads
        // the list of "Sea".
        selectUniverse(QStringLiteral("Sea"));
    }

    // The reporter belongs to the class and not to one bloc. A test may have installed one that
    // refers to its own local variables, so it is removed before it can outlive them.
    ~SceneBlocTest() override { BlocBase::setErrorReporter({}); }

    // Listens before the queue is drained, so that the state from the very first load is recorded
    // as well.
    void makeBloc()
    {
        bloc = std::make_unique<SceneBloc>(*presetBloc, sceneRepository);
        subscription = bloc->listen([this](const SceneStates& state) { states << shown(state); });
        drainEvents();
    }
    // Needs a state that carries a scene list; in the initial state there is nothing to
    // dereference.
    const SceneLoadedState& loaded() const { return *loadedStateOf(bloc->state()); }
    // Returns the object the bloc holds at this moment. A wrong name throws and so fails the test,
    // instead of passing a null scene on.
    SceneConfigRef listedScene(const QString& name) const
    {
        for (const SceneConfigRef& kept : loaded().scenes) {
            if (kept->name() == name) {
                return kept;
            }
        }
        throw std::logic_error("no such scene");
    }
    // Queues the event and runs the queue dry, so the state read afterwards is the final outcome.
    // A test that needs two events pending together has to call the bloc directly.
    void add(SceneEvents event)
    {
        bloc->add(std::move(event));
        drainEvents();
    }
    void select(const QString& name) { add(SceneSelected(listedScene(name))); }
    QStringList traceLines(const QString& part) const { return log.messagesContaining(part); }

    std::unique_ptr<SceneBloc> bloc;
    BlocBase::Subscription subscription;
    QStringList states;
};

} // namespace

TEST_F(SceneBlocTest, LoadsTheSelectedPresetAtOnceAndFollowsLaterSelections)
{
    makeBloc();
    EXPECT_EQ(states, QStringList { "Loaded:Harbour" });
    EXPECT_EQ(layout(loaded().scenes), QStringLiteral("Storm1 Calm2 Fog3"));
    // The preset was selected before the bloc existed, so the bloc has to read it from the
    // holder's current state; the "init:" line shows that this path was taken.
    EXPECT_EQ(
        traceLines(QStringLiteral("init: PresetSelectedState detected, adding ScenePresetSelected event."))
            .size(),
        1);
    EXPECT_EQ(traceLines(QStringLiteral("SceneRepository stream: Scenes updated, adding ScenesLoaded event."))
                  .size(),
        1);

    states.clear();
    selectPreset(listed(kTavern));
    EXPECT_EQ(states, QStringList { "Loaded:Tavern" });
    EXPECT_EQ(layout(loaded().scenes), QStringLiteral("Brawl4"));
    // A later selection arrives through the holder's stream and logs a different line, which tells
    // the two paths apart.
    EXPECT_EQ(
        traceLines(QStringLiteral(
                       "PresetBloc stream: PresetSelectedState detected, adding ScenePresetSelected event."))
            .size(),
        1);
}

TEST_F(SceneBlocTest, SelectingEmitsTheChangingStateOnlyBetweenTwoSelections)
{
    makeBloc();
    states.clear();

    select(QStringLiteral("Storm"));
    // From a plain loaded state the selection is emitted directly, with no changing state before
    // it.
    EXPECT_EQ(states, QStringList { "Selected:Harbour:Storm+" });
    select(QStringLiteral("Calm"));
    // The list was not cleared after the first selection, so it holds both: Storm, then the
    // changing state, then Calm.
    EXPECT_EQ(
        states, (QStringList { "Selected:Harbour:Storm+", "Changing:Harbour", "Selected:Harbour:Calm+" }));

    // Reported when the events were made.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("App event: SceneSelected, Storm")).size(), 1);
    EXPECT_EQ(log.messagesContaining(QStringLiteral("App event: SceneSelected, Calm")).size(), 1);
    EXPECT_EQ(added->count(kHandedOn), 0) << "a selection changes no list";
}

// One change and its outcome. The layout is expected twice, in the bloc's own list and in the
// preset's stored record.
struct ChangeCase {
    const char* name;
    const char* selectedBefore; // none: nothing selected
    // A function, because the cases are built before a fixture exists; it gets the loaded state at
    // run time and picks its scene from there.
    std::function<SceneEvents(const SceneLoadedState&)> change;
    QStringList states;
    const char* layout;
};

class SceneBlocChangeTest : public SceneBlocTest, public ::testing::WithParamInterface<ChangeCase> { };

// The same search as listedScene(), but free of the fixture, so that the lambdas of the cases can
// use it.
SceneConfigRef named(const SceneLoadedState& loaded, const char* name)
{
    for (const SceneConfigRef& kept : loaded.scenes) {
        if (kept->name() == QString::fromUtf8(name)) {
            return kept;
        }
    }
    throw std::logic_error("no such scene");
}

// Each change emits its own state (the repository's publication during the change is ignored),
// hands exactly one renumbered list on to the preset holder and reaches the preset's record. The
// preset holder's answer selects the preset again, whose reload keeps the selection and its flag.
TEST_P(SceneBlocChangeTest, EmitsItsStateAndHandsTheListOnOnce)
{
    const ChangeCase& expected = GetParam();
    makeBloc();
    if (expected.selectedBefore != nullptr) {
        select(QString::fromUtf8(expected.selectedBefore));
    }
    states.clear();

    add(expected.change(loaded()));

    EXPECT_EQ(states, expected.states);
    EXPECT_EQ(layout(loaded().scenes), QString::fromUtf8(expected.layout));
    // Selecting a scene beforehand hands nothing on, so this one count belongs to the change.
    EXPECT_EQ(added->count(kHandedOn), 1);
    EXPECT_EQ(layout(record(kHarbour)->scenes()), QString::fromUtf8(expected.layout));
    // The repository publishes while the change is still running and that publication is skipped
    // once. The reload after the preset holder's answer comes later and is let through, which is
    // why each case expects two states.
    EXPECT_EQ(
        traceLines(QStringLiteral("_handleLoaded: Ignored due to ongoing scene modification.")).size(), 1);
    EXPECT_FALSE(bloc->isBusy());
}

// In each pair the first state is the change's own and the second comes from the reload. A created
// scene is selected with "+", an edited one with "-". Deleting drops the selection even if another
// scene was deleted. Reordering selects the moved scene if something was selected, and otherwise
// stays loaded. Target index 3 in a list of three means the end: moving Storm from 0 to 3 gives
// "Calm1 Fog2 Storm3".
INSTANTIATE_TEST_SUITE_P(Changes, SceneBlocChangeTest,
    ::testing::Values(ChangeCase { "CreateFromLoaded", nullptr,
                          [](const SceneLoadedState&) -> SceneEvents {
                              return SceneCreated(newScene(QStringLiteral("Dawn")));
                          },
                          { "Selected:Harbour:Dawn+", "Selected:Harbour:Dawn+" }, "Storm1 Calm2 Fog3 Dawn4" },
        ChangeCase { "CreateWhileSelected", "Calm",
            [](const SceneLoadedState&) -> SceneEvents {
                return SceneCreated(newScene(QStringLiteral("Dawn")));
            },
            { "Selected:Harbour:Dawn+", "Selected:Harbour:Dawn+" }, "Storm1 Calm2 Fog3 Dawn4" },
        ChangeCase { "RenameKeepsTheSelectionWithoutApply", "Calm",
            [](const SceneLoadedState& s) -> SceneEvents {
                // Copied from the listed Calm with only a new name, so the repository can still
                // find the scene it replaces.
                return SceneEdited(std::make_shared<const SceneConfig>(
                    named(s, "Calm")->copyWith(std::nullopt, QStringLiteral("Quiet"))));
            },
            { "Selected:Harbour:Quiet-", "Selected:Harbour:Quiet-" }, "Storm1 Quiet2 Fog3" },
        ChangeCase { "DeleteTheSelected", "Storm",
            [](const SceneLoadedState& s) -> SceneEvents { return SceneDeleted(named(s, "Storm")); },
            { "Loaded:Harbour", "Loaded:Harbour" }, "Calm1 Fog2" },
        ChangeCase { "DeleteAnother", "Storm",
            [](const SceneLoadedState& s) -> SceneEvents { return SceneDeleted(named(s, "Calm")); },
            { "Loaded:Harbour", "Loaded:Harbour" }, "Storm1 Fog2" },
        ChangeCase { "ReorderWhileSelected", "Calm",
            [](const SceneLoadedState& s) -> SceneEvents { return SceneReordered(named(s, "Storm"), 0, 3); },
            { "Selected:Harbour:Storm-", "Selected:Harbour:Storm-" }, "Calm1 Fog2 Storm3" },
        ChangeCase { "ReorderWithoutSelection", nullptr,
            [](const SceneLoadedState& s) -> SceneEvents { return SceneReordered(named(s, "Fog"), 2, 0); },
            { "Loaded:Harbour", "Loaded:Harbour" }, "Fog1 Storm2 Calm3" }),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(SceneBlocTest, TheHandedOnListReachesTheUserPresetFile)
{
    selectPreset(listed(kTavern));
    makeBloc();

    add(SceneCreated(newScene(QStringLiteral("Dawn"))));

    EXPECT_EQ(log.messagesContaining(QStringLiteral("App event: SceneCreated, Dawn")).size(), 1);
    // Brawl started at position 4 and Dawn at 0, so both numbers in the file prove that the
    // renumbered list was written.
    EXPECT_EQ(layout(file(kTavern)->scenes()), QStringLiteral("Brawl1 Dawn2"));
}

TEST_F(SceneBlocTest, APublicationKeepsTheSelectionOfTheSamePresetWithItsFlag)
{
    makeBloc();
    select(QStringLiteral("Calm"));
    states.clear();

    // Another part of the program (edit mode, the preset holder) reloads the scene repository.
    waitForTask(sceneRepository->load(listed(kHarbour)));
    drainEvents();
    EXPECT_EQ(states, QStringList { "Selected:Harbour:Calm+" });

    // An edit that changes no value still selects the scene without apply, which is how the flag
    // gets cleared here.
    add(SceneEdited(std::make_shared<const SceneConfig>(listedScene(QStringLiteral("Calm"))->copyWith())));
    states.clear();
    waitForTask(sceneRepository->load(listed(kHarbour)));
    drainEvents();
    EXPECT_EQ(states, QStringList { "Selected:Harbour:Calm-" }) << "the cleared flag is carried over";

    states.clear();
    selectPreset(listed(kTavern));
    EXPECT_EQ(states, QStringList { "Loaded:Tavern" }) << "a new preset drops the selection";
}

TEST_F(SceneBlocTest, APresetWithoutRecordBringsNoListButCountsForTheNextPublication)
{
    makeBloc();
    select(QStringLiteral("Calm"));
    states.clear();

    // Never stored, so the preset holder can select it while the repository finds no record to
    // load scenes from.
    const Preset unstored(presetData(9, "Ghost", "Sea", "User"));
    selectPreset(unstored);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_EQ(shown(bloc->state()), QStringLiteral("Selected:Harbour:Calm+"));

    // The repository already counts the unstored preset as its own: its next publication, of the
    // list it still holds, drops the old selection.
    waitForTask(sceneRepository->deleteScene(newScene(QStringLiteral("None"))));
    drainEvents();
    // "None" is in no list, so the deletion removes nothing but still publishes. The preset is now
    // Ghost and not Harbour, so Calm is no longer kept as selected.
    EXPECT_EQ(states, QStringList { "Loaded:Ghost" });
    EXPECT_EQ(layout(loaded().scenes), QStringLiteral("Storm1 Calm2 Fog3"));
}

TEST_F(SceneBlocTest, ACreatedSceneThatIsGoneAtOnceIsNotHandedOn)
{
    makeBloc();
    states.clear();
    const SceneConfigRef dawn = newScene(QStringLiteral("Dawn"));

    // Both events are queued before either is handled, so the deletion is already waiting while
    // the creation runs. Calling add() of the fixture would finish the creation first.
    bloc->add(SceneCreated(dawn));
    bloc->add(SceneDeleted(dawn));
    drainEvents();

    // The created scene is never selected; only the deletion hands a list on.
    ASSERT_FALSE(states.isEmpty());
    EXPECT_TRUE(states.filter(QStringLiteral("Selected")).isEmpty())
        << states.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(states.last(), QStringLiteral("Loaded:Harbour"));
    EXPECT_EQ(added->count(kHandedOn), 1);
    EXPECT_EQ(layout(record(kHarbour)->scenes()), QStringLiteral("Storm1 Calm2 Fog3"));
}

TEST_F(SceneBlocTest, AFailedChangeClearsTheBusyFlag)
{
    std::vector<std::exception_ptr> reported;
    // Catches errors that leave an event handler; the destructor of the fixture takes the reporter
    // out again.
    BlocBase::setErrorReporter([&](std::exception_ptr error) { reported.push_back(error); });
    makeBloc();
    select(QStringLiteral("Calm"));
    states.clear();

    // A scene that is not in the list cannot be updated.
    add(SceneEdited(newScene(QStringLiteral("Stray"))));
    EXPECT_TRUE(states.isEmpty());
    // While the flag is set, publications are ignored, so one left over from a failed change would
    // shut out each later list.
    EXPECT_FALSE(bloc->isBusy());
    EXPECT_EQ(added->count(kHandedOn), 0);
    ASSERT_EQ(reported.size(), 1u) << "the error still reaches the exception handler";
    EXPECT_THROW(std::rethrow_exception(reported.front()), SRException);

    // The next preset's list is shown, not ignored.
    selectPreset(listed(kTavern));
    EXPECT_EQ(states, QStringList { "Loaded:Tavern" });
}

TEST_F(SceneBlocTest, ChangesBeforeAnyPresetAreDroppedWithAWarning)
{
    // Leaves the preset holder without a selected preset, so the scene holder stays in its initial
    // state.
    selectUniverse(QStringLiteral("Void"));
    bloc = std::make_unique<SceneBloc>(*presetBloc, sceneRepository);
    const SceneConfigRef stray = newScene(QStringLiteral("Stray"));

    add(SceneSelected(stray));
    add(SceneCreated(stray));
    add(SceneDeleted(stray));
    add(SceneEdited(stray));
    add(SceneReordered(stray, 0, 1));

    // One line for each of the five events, in the order they were added.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Invalid state")),
        (QStringList {
            "[Scene] _handleSceneSelected: Invalid state, expected SceneLoadedState or SceneSeelctedState.",
            "[Scene] _handleSceneCreated: Invalid state, expected SceneLoadedState.",
            "[Scene] _handleSceneDeleted: Invalid state, expected SceneLoadedState.",
            "[Scene] _handleSceneEdited: Invalid state, expected SceneLoadedState.",
            "[Scene] _handleReordered: Invalid state, expected SceneLoadedState." }));
    EXPECT_TRUE(std::holds_alternative<SceneInitialState>(bloc->state()));
    // The two presets are those of the fixture, so none of the dropped changes created a record.
    EXPECT_TRUE(waitForTask(presetDataProvider->getAllPresets()).size() == 2) << "nothing was stored";
}
