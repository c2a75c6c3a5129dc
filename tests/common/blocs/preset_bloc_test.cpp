/*
 * Drives the preset holder with events and checks the states it publishes, what it leaves in the
 * library, and what it logs or reports. A test makes the holder, selects a universe so that a
 * preset list is loaded, clears the collected states, adds an event and settles before it looks at
 * the results. Most events are covered by a table of rows run through one parameterised test;
 * separate tests cover the link to the universe holder, events that come before a list is loaded,
 * and a failing overwrite. The holders and the fixture share the same repositories, so a change is
 * visible from both sides.
 */
#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handling_util.h"
#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/repositories/scene/scene_repository.h"
#include "common/repositories/universe/universe_repository.h"
#include "common/services/preset/preset_library_fixture.h"
#include "support/test_exception_handler.h"

#include <functional>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The ids follow the numbers given to presetData in the fixture: 1 is "Harbour", 2 is "Tavern".
const QString kHarbour = presetId(1);
const QString kTavern = presetId(2);

// What a listener saw of a state when it arrived: "Changed", "Loaded:<count>" or
// "Selected:<display name>".
QString shown(const PresetStates& state)
{
    if (const auto* selected = std::get_if<PresetSelectedState>(&state)) {
        return QStringLiteral("Selected:") + selected->preset.data().defaultDisplayName();
    }
    if (const auto* loaded = std::get_if<PresetLoadedState>(&state)) {
        return QStringLiteral("Loaded:") + QString::number(loaded->presets->size());
    }
    // What is none of the three states above reads "Initial", so an unexpected state still shows
    // up in a comparison.
    return std::holds_alternative<PresetChangedState>(state) ? QStringLiteral("Changed")
                                                             : QStringLiteral("Initial");
}

// The universes "Sea" (a factory preset "Harbour" with two scenes, then a user preset "Tavern"
// with one scene and a skin), "Land" (one user preset "Meadow") and "Void" (none), two global
// ambiences of "Sea", the real universe holder, scene repository and service, and every state of
// the preset holder in the order the listeners got them.
class PresetBlocTest : public PresetLibraryTest {
protected:
    // Stores the library but leaves the preset holder unmade: a test calls makeBloc itself and so
    // decides what has happened before the holder starts to listen.
    PresetBlocTest()
    {
        for (const QString& tag : { QStringLiteral("Sea"), QStringLiteral("Land"), QStringLiteral("Void") }) {
            waitForTask(universeProvider->create(QStringLiteral("u-") + tag.toLower(),
                Universe({ .id = UuidValue(QStringLiteral("u-") + tag.toLower()),
                    .tagsAsStrings = QStringList { QStringLiteral("universe=") + tag },
                    .defaultDisplayName = tag })));
        }
        // These two are what a new empty preset is expected to contain later on.
        installGlobal(QStringLiteral("G-Wind"), QStringLiteral("Wind"));
        installGlobal(QStringLiteral("G-Rain"), QStringLiteral("Rain"));
        // Harbour is in the "Factory" category, which is what makes an overwrite of it fail and a
        // skin choice leave it alone.
        storeRecord(presetData(1, "Harbour", "Sea", "Factory", {},
            { scene(1, QStringLiteral("Storm")), scene(2, QStringLiteral("Calm")) }));
        // "G-own" is neither of the installed ambiences, so a test can tell Tavern's own content
        // from the content that replaces it.
        addUserPreset(presetData(2, "Tavern", "Sea", "User", { GlobalConfig(QStringLiteral("G-own")) },
            { scene(3, QStringLiteral("Brawl")) })
                          .copyWith({ .skinAliasProductionCode = QStringLiteral("SKN-OLD") }));
        addUserPreset(presetData(3, "Meadow", "Land"));
        universeBloc = std::make_unique<UniverseBloc>(universeRepository);
        settle();
    }
    // The reporter is shared by all holders, and one test installs one that refers to its local
    // variables; it must not stay for the next test.
    ~PresetBlocTest() override { BlocBase::setErrorReporter({}); }

    // Has to run before select or selected, which use the holder without a null check. Listening
    // starts right after construction, so later states are all collected.
    void makeBloc()
    {
        bloc = std::make_unique<PresetBloc>(presetRepository, service, sceneRepository, *universeBloc);
        subscription = bloc->listen([this](const PresetStates& state) { states << shown(state); });
    }
    static void settle() { drainEvents(); }
    // Finds the stored universe by its tag and returns a copy; an unknown tag throws, which fails
    // the test at the place of the mistake.
    Universe universe(const QString& tag) const
    {
        for (const Universe& stored : *universeRepository->universes()) {
            if (stored.tag() == tag) {
                return stored;
            }
        }
        throw std::logic_error("no such universe");
    }
    void selectUniverse(const QString& tag)
    {
        universeBloc->add(UniverseSelectEvent(universe(tag)));
        settle();
    }
    // Searches the list of the universe loaded at the moment, so a list must have been loaded.
    // With "Sea" selected, Meadow's id throws.
    Preset listed(const QString& id) const
    {
        for (const Preset& preset : *presetRepository->presets()) {
            if (preset.data().uuid().uuid() == id) {
                return preset;
            }
        }
        throw std::logic_error("not listed");
    }
    void select(const QString& id)
    {
        bloc->add(PresetSelectEvent(listed(id)));
        settle();
    }
    // std::get throws when the holder is in another state, so a check that expects a selection
    // fails rather than reads something stale.
    const PresetSelectedState& selected() const { return std::get<PresetSelectedState>(bloc->state()); }

    std::shared_ptr<DbUniverseDataProvider> universeProvider = std::make_shared<DbUniverseDataProvider>();
    std::shared_ptr<UniverseRepository> universeRepository
        = std::make_shared<UniverseRepository>(universeProvider);
    std::shared_ptr<SceneRepository> sceneRepository = std::make_shared<SceneRepository>(presetDataProvider);
    std::unique_ptr<UniverseBloc> universeBloc;
    std::unique_ptr<PresetBloc> bloc;
    // Declared after the holder, so it is released before the holder is destroyed.
    BlocBase::Subscription subscription;
    QStringList states;
};

} // namespace

TEST_F(PresetBlocTest, FollowsOnlyLaterUniverseSelections)
{
    // Selected before the preset holder exists, to show that it does not pick up a choice already
    // made.
    selectUniverse(QStringLiteral("Sea"));
    makeBloc();
    settle();
    EXPECT_TRUE(states.isEmpty()) << "the universe state at construction is not looked at";
    EXPECT_TRUE(std::holds_alternative<PresetInitialState>(bloc->state()));

    // The same universe again still counts as a new selection. The list arrives first, then its
    // first preset is selected.
    selectUniverse(QStringLiteral("Sea"));
    EXPECT_EQ(states, (QStringList { "Loaded:2", "Selected:Harbour" }));
    EXPECT_EQ(selected().presets, presetRepository->presets()) << "the repository's own list, not a copy";
    EXPECT_EQ(selected().universe.tag(), QStringLiteral("Sea"));
    EXPECT_EQ(waitForTask(bloc->find(kTavern))->data().defaultDisplayName(), QStringLiteral("Tavern"));
    EXPECT_FALSE(waitForTask(bloc->find(presetId(3))).has_value()) << "not of the loaded universe";

    states.clear();
    selectUniverse(QStringLiteral("Void"));
    // With no preset to select, the holder stays in the loaded state.
    EXPECT_EQ(states, QStringList { "Loaded:0" });

    // A loaded state without selection takes a selection.
    states.clear();
    // Meadow belongs to "Land" and is not in the empty list of "Void"; the selection is taken all
    // the same.
    bloc->add(PresetSelectEvent(Preset(presetData(3, "Meadow", "Land"))));
    settle();
    EXPECT_EQ(states, (QStringList { "Changed", "Selected:Meadow" }));

    states.clear();
    // After the close, neither way in may bring a state: not the universe holder's selection, nor
    // a list loaded directly through the repository.
    bloc->close();
    selectUniverse(QStringLiteral("Sea"));
    waitForTask(presetRepository->loadPresets(universe(QStringLiteral("Sea"))));
    settle();
    EXPECT_TRUE(states.isEmpty());
}

TEST_F(PresetBlocTest, EventsInAWrongStateAreDroppedWithTheirLines)
{
    // No universe is selected, so the holder is still in its initial state for all the events
    // below.
    makeBloc();
    const Universe sea = universe(QStringLiteral("Sea"));
    const Preset harbour(presetData(1, "Harbour"));
    bloc->add(PresetSelectEvent(harbour));
    bloc->add(PresetRenamedEvent(sea, kHarbour, QStringLiteral("R")));
    bloc->add(PresetCreatedEvent(sea, QStringLiteral("C")));
    bloc->add(PresetCreatedEmptyEvent(sea, QStringLiteral("E")));
    bloc->add(PresetOverwriteWithEmptyEvent(sea, QStringLiteral("W"), harbour));
    bloc->add(PresetOverwriteEvent(sea, QStringLiteral("O"), harbour));
    bloc->add(PresetCopySelectedEvent(QStringLiteral("Copy"), harbour));
    bloc->add(PresetOverrideSelectedEvent(QStringLiteral("Over"), harbour, harbour));
    // These go without a line.
    bloc->add(PresetDeletedEvent(kHarbour));
    bloc->add(PresetSceneEditedEvent({}));
    bloc->add(PresetSkinSelectedEvent(Skin({ .tags = { QStringLiteral("aliasProductionCode=SKN-1") } })));
    bloc->add(PresetDefaultSkinSelectedEvent());
    bloc->add(PresetReloadEvent(presetRepository->presets()));
    bloc->add(PresetInitLoadEvent());
    settle();

    EXPECT_TRUE(states.isEmpty());
    // The filter keeps the order of the lines, so this also checks that the events are handled in
    // the order they were added. In the last two lines the new name follows "displayName" without
    // a space: "Copy" gives "displayNameCopy".
    EXPECT_EQ(log.lines().filter(QStringLiteral("A T: [Preset] _handle")),
        (QStringList { "A T: [Preset] _handlePresetSelect ignored! Wrong state.",
            "A T: [Preset] _handlePresetRenamed wrong state",
            "A T: [Preset] _handlePresetCreated ignored! Wrong state.",
            "A T: [Preset] _handlePresetEmptyCreated ignored! Wrong state.",
            "A T: [Preset] _handleOverwriteWithEmptyCreated ignored! Wrong state.",
            "A T: [Preset] _handlePresetOverwrite ignored! Wrong state.",
            "A T: [Preset] _handlePresetCopySelected new displayNameCopy, wrong state ignored!",
            "A T: [Preset] _handlePresetOverrideSelected new displayNameOver, wrong state ignored!" }));
    // Harbour, Tavern and Meadow, as the fixture stored them.
    EXPECT_EQ(waitForTask(presetDataProvider->getAllPresets()).size(), 3u) << "nothing stored or deleted";
}

TEST_F(PresetBlocTest, AFailingOverwriteReachesTheExceptionHandlerWithTheEventsFields)
{
    TestExceptionHandler handler;
    std::vector<std::exception_ptr> reported;
    // Keeps the error for the checks below and also passes it on to the handler, whose log line is
    // checked too.
    BlocBase::setErrorReporter([&](std::exception_ptr error) {
        reported.push_back(error);
        SRExceptionHandler::instance().reportError(error);
    });
    makeBloc();
    selectUniverse(QStringLiteral("Sea"));
    // The selected preset is the source of an overwrite, so Tavern's content is to go over
    // Harbour, the factory preset.
    select(kTavern);
    states.clear();

    const Universe sea = universe(QStringLiteral("Sea"));
    bloc->add(PresetOverwriteEvent(sea, QStringLiteral("Over"), listed(kHarbour)));
    settle();

    // A successful overwrite publishes a reload, "Changed" and the new selection; a refused one
    // publishes nothing.
    EXPECT_TRUE(states.isEmpty());
    ASSERT_EQ(reported.size(), 1u);
    try {
        // An exception_ptr cannot be looked into directly; throwing it again gives access to its
        // type and fields.
        std::rethrow_exception(reported.front());
    } catch (const SRWrappedException& wrapped) {
        // The wrapper carries the event's fields, while the cause is the error inside it.
        EXPECT_EQ(errorTypeName(wrapped.wrappedError()), QStringLiteral("OverwriteFactoryPresetException"));
        ASSERT_TRUE(wrapped.data().has_value());
        EXPECT_EQ(wrapped.data()->toString(),
            SRExceptionHandlingUtil::formatMapAsText({ { QStringLiteral("New name"), QStringLiteral("Over") },
                { QStringLiteral("Universe"), sea.toString() } }));
    } catch (...) {
        ADD_FAILURE() << "not wrapped: " << errorText(std::current_exception()).toStdString();
    }
    EXPECT_FALSE(log.messagesContaining(QStringLiteral("OverwriteFactoryPresetException")).isEmpty());
    // The target keeps its name, so the failure came before anything was stored over it.
    EXPECT_EQ(record(kHarbour)->defaultDisplayName(), QStringLiteral("Harbour"));
    // What was done before the failure stays: the scene repository still shows the source's scenes.
    EXPECT_EQ(sceneNames(*sceneRepository->scenes()), QStringList { "Brawl" });
}

namespace {

// One accepted event: what is selected before it, the event, the states it brings and what then
// holds. The repository's publication brings a reload with the selection of the moment: before
// the handler's own state when the handler still waits after the change (a copy, an overwrite
// with scenes, a rename), after it otherwise.
struct EventRow {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Runs after "Sea" is loaded and before the states are cleared. Null where the automatic
    // selection, Harbour, is the wanted start.
    std::function<void(PresetBlocTest&)> prepare;
    // A function and not a ready event, because the presets and universes it refers to exist only
    // once the fixture has been built.
    std::function<PresetEvents(PresetBlocTest&)> event;
    QStringList emitted;
    // Null where the published states say enough.
    std::function<void(PresetBlocTest&)> check;
};

// The rows' functions stand outside the fixture and cannot reach its protected members; the using
// declarations make the ones they need public. The rows take the base class as their parameter
// because EventRow must be complete before this class can name it as its parameter type.
class PresetBlocEventTest : public PresetBlocTest, public ::testing::WithParamInterface<EventRow> {
public:
    // Access for the rows.
    using PresetBlocTest::file;
    using PresetBlocTest::listed;
    using PresetBlocTest::log;
    using PresetBlocTest::presetDataProvider;
    using PresetBlocTest::presetRepository;
    using PresetBlocTest::record;
    using PresetBlocTest::select;
    using PresetBlocTest::selected;
    using PresetBlocTest::selectUniverse;
    using PresetBlocTest::universe;
};

QString idOf(const Preset& preset)
{
    return preset.data().uuid().uuid();
}

// Usable directly as a row's prepare step; Harbour is selected before it runs.
void selectTavern(PresetBlocTest& t)
{
    static_cast<PresetBlocEventTest&>(t).select(kTavern);
}

// The cast holds because the rows are run by the parameterised test alone, which passes itself, a
// PresetBlocEventTest.
PresetBlocEventTest& self(PresetBlocTest& t)
{
    return static_cast<PresetBlocEventTest&>(t);
}

Universe sea(PresetBlocTest& t)
{
    return self(t).universe(QStringLiteral("Sea"));
}

// A row starts with "Sea" loaded and Harbour selected unless its prepare step changes that, and it
// gets a fresh fixture, so rows do not affect one another. Deleting an unselected preset keeps the
// selection; deleting the selected one moves it to the first of the list, and deleting the last
// one leaves a loaded state of size 0. In these sequences "Selected:Harbour" ahead of "Changed" is
// the reload that still shows the old selection.
const EventRow kRows[] = {
    { "Select", nullptr,
        [](PresetBlocTest& t) -> PresetEvents { return PresetSelectEvent(self(t).listed(kTavern)); },
        { "Changed", "Selected:Tavern" }, nullptr },
    { "CreateCopyFirstInList", nullptr,
        [](PresetBlocTest& t) -> PresetEvents { return PresetCreatedEvent(sea(t), QStringLiteral("Copy")); },
        { "Selected:Harbour", "Changed", "Selected:Copy" },
        [](PresetBlocTest& t) {
            const Preset& copy = self(t).selected().preset;
            // The new preset goes to the front of the list, ahead of its source.
            EXPECT_EQ(idOf(self(t).presetRepository->presets()->front()), idOf(copy));
            EXPECT_EQ(sceneNames(self(t).record(idOf(copy))->scenes()), (QStringList { "Storm", "Calm" }));
            // The source is a factory preset, but its copy belongs to the user.
            EXPECT_EQ(categoryOf(copy.data()), QStringLiteral("User"));
        } },
    { "CreateEmpty", nullptr,
        [](PresetBlocTest& t) -> PresetEvents {
            return PresetCreatedEmptyEvent(sea(t), QStringLiteral("Empty"));
        },
        { "Selected:Empty", "Selected:Empty" },
        [](PresetBlocTest& t) {
            // An empty preset still gets the two installed ambiences; it is empty of scenes and
            // content of its own.
            EXPECT_EQ(globalCodes(self(t).selected().preset.data()), (QStringList { "G-Rain", "G-Wind" }));
            EXPECT_EQ(self(t).selected().preset.universe().tag(), QStringLiteral("Sea"));
            // The search text is also the beginning of "PresetCreateEmpty", so both lines match.
            EXPECT_EQ(self(t).log.messagesContaining(QStringLiteral("App event: PresetCreate")),
                (QStringList { "[C:UsageLogger] App event: PresetCreate, New name: Empty",
                    "[C:UsageLogger] App event: PresetCreateEmpty, Empty" }));
        } },
    { "OverwriteWithEmpty", nullptr,
        [](PresetBlocTest& t) -> PresetEvents {
            return PresetOverwriteWithEmptyEvent(sea(t), QStringLiteral("Blank"), self(t).listed(kTavern));
        },
        { "Selected:Blank", "Selected:Blank" },
        [](PresetBlocTest& t) {
            // The target keeps its id and loses its content: the scene "Brawl" is gone.
            EXPECT_EQ(idOf(self(t).selected().preset), kTavern);
            EXPECT_TRUE(self(t).record(kTavern)->scenes().empty());
        } },
    { "OverwriteSelectsTheTarget", nullptr,
        [](PresetBlocTest& t) -> PresetEvents {
            // The event names the target; the source is the selected preset, Harbour.
            return PresetOverwriteEvent(sea(t), QStringLiteral("Over"), self(t).listed(kTavern));
        },
        { "Selected:Harbour", "Changed", "Selected:Over" },
        [](PresetBlocTest& t) {
            // The selection moves from the source to the overwritten target, which keeps its own
            // id.
            EXPECT_EQ(idOf(self(t).selected().preset), kTavern);
            const PresetData stored = *self(t).record(kTavern);
            EXPECT_EQ(sceneNames(stored.scenes()), (QStringList { "Storm", "Calm" }));
            // Tavern's "G-own" has been replaced by the installed ambiences.
            EXPECT_EQ(globalCodes(stored), (QStringList { "G-Rain", "G-Wind" })) << "a factory source";
            // The new name must be in the file as well as in the record.
            EXPECT_EQ(self(t).file(kTavern)->defaultDisplayName(), QStringLiteral("Over"));
            EXPECT_EQ(self(t).record(kHarbour)->defaultDisplayName(), QStringLiteral("Harbour"));
        } },
    { "CopyOfTheEditedPreset", nullptr,
        [](PresetBlocTest& t) -> PresetEvents {
            // The preset to copy comes with the event: Harbour is selected, yet Tavern's scene is
            // what the copy must hold.
            return PresetCopySelectedEvent(QStringLiteral("Edited"), self(t).listed(kTavern));
        },
        { "Selected:Harbour", "Changed", "Selected:Edited" },
        [](PresetBlocTest& t) {
            const Preset& copy = self(t).selected().preset;
            // A copy gets an id of its own, unlike an override.
            EXPECT_NE(idOf(copy), kTavern);
            EXPECT_EQ(sceneNames(copy.scenes()), QStringList { "Brawl" });
        } },
    { "OverrideWithTheEditedPreset", nullptr,
        [](PresetBlocTest& t) -> PresetEvents {
            // Changed in memory and never stored, so finding "LOC-EDIT" in the record below proves
            // that the event's preset was used and not the library's Harbour.
            const Preset edited = self(t).listed(kHarbour).copyWith(
                { .locals = std::vector<LocalConfig> { LocalConfig(QStringLiteral("LOC-EDIT"), 4) } });
            return PresetOverrideSelectedEvent(QStringLiteral("Edited"), edited, self(t).listed(kTavern));
        },
        { "Selected:Harbour", "Changed", "Selected:Edited" },
        [](PresetBlocTest& t) {
            // The last argument of the event is the target, and its id survives.
            EXPECT_EQ(idOf(self(t).selected().preset), kTavern);
            EXPECT_EQ(
                self(t).record(kTavern)->locals().front().aliasProductionCode(), QStringLiteral("LOC-EDIT"));
        } },
    { "RenameTakesTheSelectedWhateverId", selectTavern,
        [](PresetBlocTest& t) -> PresetEvents {
            // The id names Harbour on purpose, while Tavern is the selected preset.
            return PresetRenamedEvent(sea(t), kHarbour, QStringLiteral("Pub"));
        },
        { "Selected:Tavern", "Selected:Pub" },
        [](PresetBlocTest& t) {
            EXPECT_EQ(idOf(self(t).selected().preset), kTavern);
            EXPECT_EQ(self(t).record(kTavern)->defaultDisplayName(), QStringLiteral("Pub"));
            // A rename must not cost the preset its scenes.
            EXPECT_EQ(sceneNames(self(t).record(kTavern)->scenes()), QStringList { "Brawl" });
            EXPECT_EQ(self(t).record(kHarbour)->defaultDisplayName(), QStringLiteral("Harbour"));
        } },
    { "DeleteAnotherKeepsTheSelection", nullptr,
        [](PresetBlocTest&) -> PresetEvents { return PresetDeletedEvent(kTavern); },
        { "Selected:Harbour", "Selected:Harbour" },
        [](PresetBlocTest& t) { EXPECT_EQ(self(t).selected().presets->size(), 1u); } },
    { "DeleteTheSelectedSelectsTheFirst", selectTavern,
        [](PresetBlocTest&) -> PresetEvents { return PresetDeletedEvent(kTavern); },
        { "Selected:Harbour", "Selected:Harbour" },
        [](PresetBlocTest& t) { EXPECT_FALSE(self(t).file(kTavern).has_value()); } },
    { "DeleteTheLastLeavesTheEmptyList",
        [](PresetBlocTest& t) { self(t).selectUniverse(QStringLiteral("Land")); },
        [](PresetBlocTest&) -> PresetEvents { return PresetDeletedEvent(presetId(3)); },
        QStringList { "Loaded:0" }, nullptr },
    { "SceneEditTakesTheStoredRecord", selectTavern,
        [](PresetBlocTest&) -> PresetEvents {
            // A scene that must not turn up anywhere, since Tavern has a stored record.
            return PresetSceneEditedEvent({ scene(7, QStringLiteral("Ignored")) });
        },
        { "Selected:Tavern" },
        [](PresetBlocTest& t) {
            // "Brawl" comes from the record; the event's own list is passed over.
            EXPECT_EQ(sceneNames(self(t).selected().preset.scenes()), QStringList { "Brawl" });
            EXPECT_EQ(idOf(self(t).presetRepository->presets()->front()), kTavern) << "moved to the front";
        } },
    { "SceneEditWithoutRecordKeepsTheEditedScenes",
        [](PresetBlocTest& t) {
            selectTavern(t);
            // Deleted behind the repository's back, so Tavern stays selected while its record is
            // gone.
            waitForTask(self(t).presetDataProvider->deletePreset(kTavern));
        },
        [](PresetBlocTest&) -> PresetEvents {
            return PresetSceneEditedEvent({ scene(7, QStringLiteral("Fresh")) });
        },
        { "Selected:Tavern" },
        [](PresetBlocTest& t) {
            // With no record to read, the event's scenes are the ones used, and they are written
            // to the file too.
            EXPECT_EQ(sceneNames(self(t).selected().preset.scenes()), QStringList { "Fresh" });
            EXPECT_EQ(sceneNames(self(t).file(kTavern)->scenes()), QStringList { "Fresh" });
        } },
    { "SkinIsStored", selectTavern,
        [](PresetBlocTest&) -> PresetEvents {
            // The skin's code is the part of the tag after the equals sign, here "SKN-NEW".
            return PresetSkinSelectedEvent(
                Skin({ .tags = { QStringLiteral("aliasProductionCode=SKN-NEW") } }));
        },
        { "Selected:Tavern", "Selected:Tavern" },
        [](PresetBlocTest& t) {
            // The new code must be both in the published selection and in the stored record.
            EXPECT_EQ(self(t).selected().preset.data().skinAliasProductionCode(), QStringLiteral("SKN-NEW"));
            EXPECT_EQ(self(t).record(kTavern)->skinAliasProductionCode(), QStringLiteral("SKN-NEW"));
        } },
    { "SkinWithoutCodeKeepsTheStoredOne", selectTavern,
        [](PresetBlocTest&) -> PresetEvents { return PresetSkinSelectedEvent(Skin(Skin::Fields {})); },
        { "Selected:Tavern", "Selected:Tavern" },
        [](PresetBlocTest& t) {
            // A skin without tags gives no code, so "SKN-OLD" from the fixture stays, although the
            // two states are still published.
            EXPECT_EQ(self(t).record(kTavern)->skinAliasProductionCode(), QStringLiteral("SKN-OLD"));
        } },
    { "SkinLeavesAFactoryPresetAlone", nullptr,
        [](PresetBlocTest&) -> PresetEvents {
            return PresetSkinSelectedEvent(
                Skin({ .tags = { QStringLiteral("aliasProductionCode=SKN-NEW") } }));
        },
        {},
        [](PresetBlocTest& t) {
            // The comparison is with an optional, so a record without any code passes as well.
            EXPECT_NE(self(t).record(kHarbour)->skinAliasProductionCode(), std::optional<QString>("SKN-NEW"));
        } },
    { "DefaultSkinEmitsOnlyTheReload", selectTavern,
        [](PresetBlocTest&) -> PresetEvents { return PresetDefaultSkinSelectedEvent(); },
        { "Selected:Tavern" },
        [](PresetBlocTest& t) {
            // The published selection still carries the former code while the stored one has
            // changed, because the single state comes from the reload with the selection of the
            // moment.
            EXPECT_EQ(self(t).selected().preset.data().skinAliasProductionCode(), QStringLiteral("SKN-OLD"));
            EXPECT_EQ(self(t).record(kTavern)->skinAliasProductionCode(), QStringLiteral(""));
        } },
    { "ReloadKeepsTheSelection", nullptr,
        [](PresetBlocTest& t) -> PresetEvents {
            // Hands the holder the list it already has: the selection is published again and not
            // reset.
            return PresetReloadEvent(self(t).presetRepository->presets());
        },
        { "Selected:Harbour" }, nullptr },
};

} // namespace

TEST_P(PresetBlocEventTest, EmitsItsStatesAndLeavesTheLibraryAsExpected)
{
    const EventRow& row = GetParam();
    makeBloc();
    // Loads the list and selects Harbour; without it the events would be dropped as coming in a
    // wrong state.
    selectUniverse(QStringLiteral("Sea"));
    // Calling an empty std::function throws, so the null entries of the table have to be skipped.
    if (row.prepare) {
        row.prepare(*this);
    }
    // Drops the states of the setup, so that the comparison sees those of the event alone.
    states.clear();

    // The event is built after the prepare step, so its lookups see the prepared library.
    bloc->add(row.event(*this));
    settle();

    EXPECT_EQ(states, row.emitted);
    if (const auto* loaded = loadedStateOf(bloc->state())) {
        // Whatever the event was, a state that carries a list must share the repository's current
        // one and not hold an older list.
        EXPECT_EQ(loaded->presets, presetRepository->presets());
    }
    if (row.check) {
        row.check(*this);
    }
}

// Names the tests after their rows, for example "SkinIsStored", instead of numbering them, so a
// failure points to its row.
INSTANTIATE_TEST_SUITE_P(Events, PresetBlocEventTest, ::testing::ValuesIn(kRows),
    [](const ::testing::TestParamInfo<EventRow>& info) { return std::string(info.param.name); });
