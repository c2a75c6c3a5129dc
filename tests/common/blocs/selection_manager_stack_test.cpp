// The selection manager and the suspend service over the real content holders, installed content,
// the engine stand-in and virtual time.
#include "common/blocs/library_blocs_fixture.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/selection_manager/suspend_service.h"
#include "support/selection_stack_fixture.h"

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

using namespace std::chrono_literals;
using library::presetId;
using library::universeId;

// Forgets its universes once told to, so that the holder over it never answers a select.
class ForgetfulUniverseRepository : public UniverseRepository {
public:
    using UniverseRepository::UniverseRepository;
    // With the flag set the list is empty, so a holder asked to select a universe finds none and
    // emits no selected state. Until then the base class answers, which lets the holder load
    // normally first.
    std::shared_ptr<const UniverseList> universes() const override
    {
        return forget ? std::make_shared<const UniverseList>() : UniverseRepository::universes();
    }
    bool forget = false;
};

// Its values differ from the defaults the tests expect (situation "relaxed", intensity 0.5, mood
// 1), so a snapshot shows whether it started from this scene.
SceneConfigRef storm()
{
    return std::make_shared<const SceneConfig>(
        UuidValue(QStringLiteral("5c000000-0000-1000-8000-000000000001")), QStringLiteral("Storm"), 0,
        Parameters({ .buttonIndex = 1,
            .situation = QStringLiteral("action"),
            .mood = QStringLiteral("Bright"),
            .intensity = 0.9 }),
        MicroDateTime::fromMicrosecondsSinceEpoch(1'714'557'600'000'000LL, true));
}

// Builds the manager and the suspend service on top of the holders of the base fixture. SetUp()
// stores the presets, a test then calls makeManager() with or without holders of its own, and
// select() and elapse() move the work forward in virtual time.
class SelectionManagerStackTest : public SelectionStackFixture {
protected:
    void SetUp() override
    {
        SelectionStackFixture::SetUp();
        // A fatal failure in the base class only leaves that function, so without this check the
        // set-up would go on with half-made members.
        if (HasFatalFailure()) {
            return;
        }
        // Presets 1, 2, 4 and 5 belong to Sea and 3 to Hills. They are stored before the holders
        // are made, so that the holders find them on loading.
        storePreset(1, library::kSea, { storm() });
        storePreset(2, library::kSea);
        storePreset(3, library::kHills);
        // Preset 2's content with the battle on the second button too.
        storePreset(4, library::kSea, {},
            std::vector<LocalConfig> {
                LocalConfig(QStringLiteral("LOC-FOREST"), 0), LocalConfig(QStringLiteral("LOC-BATTLE"), 1) });
        // Preset 2's content naming a global ambience: the engine takes every global of the universe.
        storePreset(5, library::kSea, {}, std::nullopt, { GlobalConfig(QStringLiteral("GLB-RAIN")) });
        makeHolders();
        // Set after the holders are made, so the events added while constructing them are not
        // counted.
        BlocBase::setObserver(m_added);
    }

    void TearDown() override
    {
        // The observer is set for the whole class of blocs and would otherwise stay in place for
        // the next test.
        BlocBase::setObserver(nullptr);
        // Goes in reverse order of use: the service refers to the manager, and the manager to
        // holders that the base class takes down.
        m_suspendService.reset();
        m_manager.reset();
        SelectionStackFixture::TearDown();
    }

    // A null argument stands for the fixture's own holder. The manager keeps using the holders it
    // is given, so a test that passes local ones has to reset m_manager before they go out of
    // scope.
    SelectionManagerBloc& makeManager(
        UniverseBloc* universes = nullptr, PresetBloc* presets = nullptr, SceneBloc* scenes = nullptr)
    {
        m_manager = std::make_unique<SelectionManagerBloc>(*m_assetMetadataBloc, *m_demoModeBloc,
            presets ? *presets : *m_presetBloc, m_recoverService, scenes ? *scenes : *m_sceneBloc,
            m_situations, *m_skinBloc, universes ? *universes : *m_universeBloc, *m_timers);
        // Listens before settle(), so states emitted during the start are recorded too.
        m_subscription
            = m_manager->listen([this](const SelectionManagerStates& state) { m_states.push_back(state); });
        m_suspendService = std::make_unique<SuspendService>(*m_manager, *m_presetService, *m_timers);
        settle();
        return *m_manager;
    }

    // Runs everything that can run without time passing. A select that waits for an answer is
    // still open when this returns, and its timeout needs elapse().
    void select(const Universe& universe, const Preset& preset, bool keepSnapshot = false)
    {
        m_manager->add(SelectionManagerSelectEvent(universe, preset, keepSnapshot));
        settle();
    }

    // Null unless a selection is in place. The pointer leads into the manager's current state, so
    // it has to be fetched again after each step that may change the state.
    const SelectionManagerSelectedState* selected() const
    {
        return std::get_if<SelectionManagerSelectedState>(&m_manager->state());
    }

    static QString idOf(const Universe& universe) { return universe.id()->toString(); }

    // Counts over the whole log of the test, so a loop that expects the same line again has to
    // compare with the count from before.
    int lines(const QString& part) const { return static_cast<int>(m_log->messagesContaining(part).size()); }

    // Reads what was really stored, independent of the snapshot in the manager's state.
    RecoverSnapshot stored() { return waitForTask(m_recoverService.snapshot()); }

    // A scene holder that follows a preset holder that never selects anything: its list never
    // arrives.
    struct IdleScenes {
        // Uses a scene repository of its own, since publications of the fixture's repository would
        // otherwise reach this scene holder.
        explicit IdleScenes(SelectionManagerStackTest& test)
            : universes(test.m_universeRepository)
            , presets(test.m_presetRepository, test.m_presetService, test.m_sceneRepository, universes)
            , scenes(presets, std::make_shared<SceneRepository>(test.m_presetDataProvider))
        {
        }
        // The order of these three matters: presets is built from universes and scenes from
        // presets.
        UniverseBloc universes;
        PresetBloc presets;
        SceneBloc scenes;
    };

    std::shared_ptr<tests::AddedEvents> m_added = std::make_shared<tests::AddedEvents>();
    std::unique_ptr<SelectionManagerBloc> m_manager;
    std::unique_ptr<SuspendService> m_suspendService;
    BlocBase::Subscription m_subscription;
    std::vector<SelectionManagerStates> m_states;
};

// Neither in the library: both fall back to the first one.
Universe unknownUniverse()
{
    return Universe({ .id = UuidValue(QStringLiteral("u-gone")),
        .tagsAsStrings = QStringList { QStringLiteral("universe=Gone") },
        .defaultDisplayName = QStringLiteral("Gone") });
}
// Tagged with a universe that exists, so only the lookup of the preset fails.
Preset unknownPreset()
{
    return Preset(PresetData({ .id = UuidValue(presetId(99)),
        .defaultDisplayName = QStringLiteral("Gone"),
        .tags = { QStringLiteral("universe=Sea") } }));
}

TEST_F(SelectionManagerStackTest, SelectsLoadsAndStoresTheChoiceFallingBackToTheFirstWhenMissing)
{
    struct Case {
        const char* what;
        // Functions, so that the universe and preset are made when the case runs.
        std::function<Universe()> universe;
        std::function<Preset()> preset;
        QString expectedUniverse;
        // Empty where the preset is not checked: the universe is then whichever the repository
        // lists first.
        QString expectedPreset;
        QString infoLine;
    };
    makeManager();
    const QString first = idOf(m_universeRepository->universes()->front());
    const std::vector<Case> cases {
        { "both found", [&] { return universe(library::kHills); }, [&] { return preset(3); },
            universeId(library::kHills), presetId(3), {} },
        { "unknown universe", unknownUniverse, [&] { return preset(1); }, first, {},
            QStringLiteral("Universe u-gone not found in loaded universes (") },
        { "unknown preset", [&] { return universe(library::kSea); }, unknownPreset, universeId(library::kSea),
            presetId(1),
            QStringLiteral("Preset ") + presetId(99) + QStringLiteral(" not found in universe u-sea (") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log keeps growing over the cases, so the info line is checked as one more than
        // before.
        const int before = c.infoLine.isEmpty() ? 0 : lines(c.infoLine);
        select(c.universe(), c.preset());
        ASSERT_NE(selected(), nullptr);
        EXPECT_EQ(idOf(selected()->universe), c.expectedUniverse);
        if (!c.expectedPreset.isEmpty()) {
            EXPECT_EQ(selected()->preset.data().uuid().uuid(), c.expectedPreset);
        }
        // The choice that was really made is stored, not the one asked for: asking for preset 99
        // stores preset 1.
        EXPECT_EQ(stored().presetId, selected()->preset.data().uuid().toString());
        EXPECT_EQ(stored().universeId, c.expectedUniverse);
        EXPECT_TRUE(std::holds_alternative<AssetMetadataLoadedState>(m_assetMetadataBloc->state()));
        if (!c.infoLine.isEmpty()) {
            EXPECT_EQ(lines(c.infoLine), before + 1);
        }
    }
}

TEST_F(SelectionManagerStackTest, ASelectionAlreadyInPlaceSendsNothingToTheHolders)
{
    makeManager();
    select(universe(library::kSea), preset(2));
    ASSERT_NE(selected(), nullptr);
    // Taken after the first selection, whose own events must not count against the second.
    const int universeSelects = m_added->count(QStringLiteral("UniverseBloc:UniverseSelectEvent"));
    const int presetSelects = m_added->count(QStringLiteral("PresetBloc:PresetSelectEvent"));

    m_states.clear();
    select(universe(library::kSea), preset(2));

    EXPECT_EQ(m_added->count(QStringLiteral("UniverseBloc:UniverseSelectEvent")), universeSelects);
    EXPECT_EQ(m_added->count(QStringLiteral("PresetBloc:PresetSelectEvent")), presetSelects);
    // Nothing is sent to the holders, yet the manager still answers the repeated select with
    // exactly one state.
    ASSERT_EQ(m_states.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<SelectionManagerSelectedState>(m_states.back()));
}

// Presets 1 and 2 differ in id, name and scenes only, and 5 also in the globals it names: what
// preset 1 loaded serves 2 or 5 when it takes 1's place keeping the play state (a copy or a renamed
// preset), and nothing is reloaded.
TEST_F(SelectionManagerStackTest, AKeptSnapshotOfTheSameContentKeepsTheLoadedContent)
{
    struct Case {
        const char* what;
        int preset;
        bool keepSnapshot;
        // Whether the loaded content is expected to stay, which also decides if one more load
        // event is due.
        bool kept;
    };
    makeManager();
    // Keeping the snapshot is not enough alone: preset 4 has the battle on a second button and
    // preset 3 lies in another universe, so both load again. Preset 2 has the same content, but
    // with a new snapshot it loads too.
    const std::vector<Case> cases {
        { "the same content, kept snapshot", 2, true, true },
        { "the same content, new snapshot", 2, false, false },
        { "another list of globals, kept snapshot", 5, true, true },
        { "another slot, kept snapshot", 4, true, false },
        { "another universe, kept snapshot", 3, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(universe(library::kSea), preset(1));
        ASSERT_NE(selected(), nullptr);
        // Counted after preset 1 is back in place, since that selection may load content itself.
        const int loads = m_added->count(QStringLiteral("AssetMetadataBloc:AssetMetadataLoadEvent"));

        const Preset next = preset(c.preset);
        // The universe is taken from the preset, so the case with preset 3 moves to Hills.
        select(next.universe(), next, c.keepSnapshot);

        ASSERT_NE(selected(), nullptr);
        EXPECT_EQ(selected()->preset.data().uuid().uuid(), presetId(c.preset));
        EXPECT_EQ(selected()->keptContent, c.kept);
        EXPECT_EQ(m_added->count(QStringLiteral("AssetMetadataBloc:AssetMetadataLoadEvent")),
            loads + (c.kept ? 0 : 1));
        EXPECT_TRUE(std::holds_alternative<AssetMetadataLoadedState>(m_assetMetadataBloc->state()));
        EXPECT_EQ(stored().presetId, selected()->preset.data().uuid().toString());
    }
}

// A demo link named preset 1 and its scene "Storm".
TEST_F(SelectionManagerStackTest, APendingDeepLinkSceneStartsOnlyItsOwnPresetAndIsForgottenEitherWay)
{
    struct Case {
        const char* what;
        int preset;
        bool keepSnapshot;
        QString situation;
        double intensity;
        int mood;
        QString sceneId;
    };
    makeManager();
    // Differs from both the scene and the defaults in intensity and situation, so the three
    // possible sources can be told apart. Its mood is left at the default 1.
    RecoverSnapshot kept;
    kept.intensity = 0.2;
    kept.situation = QStringLiteral("kept");
    const QString stormId = storm()->id().toString();
    // The scene is used if the preset is the linked one and no snapshot is to be kept. Preset 1
    // then starts with intensity 0.9 and mood 2 from "Bright"; when keeping, the same preset
    // starts with the stored 0.2.
    const std::vector<Case> cases {
        { "the linked preset starts from the scene", 1, false, "action", 0.9, 2, stormId },
        { "another preset starts from its own defaults", 2, false, "relaxed", 0.5, 1, {} },
        { "keeping the snapshot wins over the scene", 1, true, "kept", 0.2, 1, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // From another preset, so that every case selects.
        select(universe(library::kHills), preset(3));
        waitForTask(m_preferences.setDeeplinkPresetProductionCode(QStringLiteral("PRE-1")));
        waitForTask(m_preferences.setSceneName(QStringLiteral("Storm")));
        // Has to follow the selection of preset 3, because each completed select stores its own
        // snapshot and would overwrite this one.
        waitForTask(m_recoverService.store(kept));

        select(universe(library::kSea), preset(c.preset), c.keepSnapshot);

        ASSERT_NE(selected(), nullptr);
        EXPECT_EQ(selected()->preset.data().uuid().uuid(), presetId(c.preset));
        const RecoverSnapshot& snapshot = selected()->snapshot;
        EXPECT_EQ(snapshot.situation, c.situation);
        EXPECT_DOUBLE_EQ(snapshot.intensity, c.intensity);
        EXPECT_EQ(snapshot.mood, c.mood);
        EXPECT_EQ(snapshot.sceneId, c.sceneId);
        // The stored snapshot named no preset, so the manager has to fill in the selected one even
        // when it keeps the rest.
        EXPECT_EQ(snapshot.presetId, selected()->preset.data().uuid().toString());
        // The link is used up by the first select, whether its scene was applied or not, so a
        // later select cannot start from it.
        EXPECT_EQ(m_preferences.deeplinkPresetProductionCode(), std::nullopt);
        EXPECT_EQ(m_preferences.deeplinkSceneName(), std::nullopt);
    }
}

TEST_F(SelectionManagerStackTest, ASceneListThatNeverArrivesStillSelectsAfterTenSeconds)
{
    IdleScenes idle(*this);
    makeManager(nullptr, nullptr, &idle.scenes);

    select(universe(library::kSea), preset(1));
    EXPECT_EQ(selected(), nullptr);
    // Together with the single millisecond below this reaches ten seconds exactly, which pins the
    // limit from both sides.
    elapse(9999ms);
    EXPECT_EQ(selected(), nullptr);
    elapse(1ms);

    ASSERT_NE(selected(), nullptr);
    EXPECT_EQ(lines(QStringLiteral("Timeout waiting for SceneLoadedState for preset ") + presetId(1)), 1);
    // The manager refers to the local idle holders, which are gone before TearDown() runs.
    m_manager.reset();
}

TEST_F(SelectionManagerStackTest, UniverseAndPresetTimeOutsEndTheSelectWithoutAState)
{
    struct Case {
        const char* what;
        // False makes the repository forget its universes, so the first wait runs out. True lets
        // the universe be selected, and the wait for the preset list runs out instead.
        bool universeAnswers;
        QString errorLine;
    };
    const std::vector<Case> cases {
        { "universe", false, QStringLiteral("Timeout waiting for UniverseSelectedState for u-hills") },
        { "preset list", true, QStringLiteral("Timeout waiting for PresetLoadedState for universe u-hills") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto forgetful = std::make_shared<ForgetfulUniverseRepository>(m_universeProvider);
        UniverseBloc universes(forgetful);
        // Follows the fixture's universe holder, which the manager does not drive.
        PresetBloc presets(m_presetRepository, m_presetService, m_sceneRepository, *m_universeBloc);
        // Lets the universe holder load while the repository still knows its universes; only the
        // select that follows is to go unanswered.
        settle();
        forgetful->forget = !c.universeAnswers;
        makeManager(&universes, &presets);
        m_states.clear();

        select(universe(library::kHills), preset(3));
        elapse(9999ms);
        // The two cases log different lines, so the line of the first cannot disturb this zero.
        EXPECT_EQ(lines(c.errorLine), 0);
        elapse(1ms);

        EXPECT_EQ(lines(c.errorLine), 1);
        // The timeout is seen in the log alone; listeners are told nothing and the manager stays
        // in its initial state.
        EXPECT_TRUE(m_states.empty());
        EXPECT_TRUE(std::holds_alternative<SelectionManagerInitialState>(m_manager->state()));
        // The holders are local to this round of the loop, so what refers to them goes first, the
        // service before the manager.
        m_suspendService.reset();
        m_manager.reset();
        settle();
    }
}

TEST_F(SelectionManagerStackTest, SelectsRunInTurnWhileARecoverIsNotHeldBack)
{
    IdleScenes idle(*this);
    makeManager(nullptr, nullptr, &idle.scenes);

    select(universe(library::kSea), preset(1));
    // The first select still waits for its scene list, so this one is queued and has not logged
    // its start.
    select(universe(library::kHills), preset(3));
    EXPECT_EQ(lines(QStringLiteral("select: ") + preset(3).toString()), 0) << "the second waits";
    const int recoverStarts = lines(QStringLiteral("select universeId: "));
    // Added while one select is waiting and another is queued, yet it is not put behind them.
    m_manager->add(SelectionManagerRecoverEvent());
    settle();
    EXPECT_EQ(lines(QStringLiteral("select universeId: ")), recoverStarts + 1) << "the recover runs at once";

    // The scene waits of both selects run out one after the other.
    elapse(10s);
    // A second step of ten seconds, because the wait of the second select begins only when the
    // first has ended.
    elapse(10s);
    ASSERT_NE(selected(), nullptr);
    EXPECT_EQ(selected()->preset.data().uuid().uuid(), presetId(3));
    EXPECT_EQ(lines(QStringLiteral("select: ") + preset(3).toString()), 1);
    m_manager.reset();
}

TEST_F(SelectionManagerStackTest, AFailedLoadEndsTheSelectWithoutAStateAndTheNextSelectRuns)
{
    makeManager();
    KESASIM(kesasim_force_result)("KesaPlaybackStack_LoadProject", 5);
    select(universe(library::kSea), preset(1));

    EXPECT_TRUE(std::holds_alternative<AssetMetadataErrorState>(m_assetMetadataBloc->state()));
    // The failure shows in the state of the asset holder and in the log, not in a state of the
    // manager.
    EXPECT_TRUE(m_states.empty());
    EXPECT_EQ(lines(QStringLiteral("load resources failed for: ")), 1);

    // A failed select must release the queue, or this one would never start.
    select(universe(library::kSea), preset(2));
    ASSERT_NE(selected(), nullptr);
    EXPECT_EQ(selected()->preset.data().uuid().uuid(), presetId(2));
}

TEST_F(SelectionManagerStackTest, RecoverSelectsTheStoredChoiceOrTheFirstPresetsDefaults)
{
    struct Case {
        const char* what;
        std::optional<QString> universe;
        std::optional<QString> preset;
        QString expectedPreset;
        // 0.7 is the stored intensity, so it shows that the snapshot was kept; 0.5 is the default
        // of a preset started afresh.
        double expectedIntensity;
    };
    makeManager();
    const std::vector<Case> cases {
        { "stored pair", universeId(library::kSea), presetId(2), presetId(2), 0.7 },
        { "deleted preset", universeId(library::kSea), presetId(77), presetId(1), 0.5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecoverSnapshot snapshot;
        snapshot.universeId = *c.universe;
        // Written in the form the manager itself stores, which the first test of this fixture
        // checks against toString().
        snapshot.presetId = UuidValue(*c.preset).toString();
        snapshot.intensity = 0.7;
        waitForTask(m_recoverService.store(snapshot));

        m_manager->add(SelectionManagerRecoverEvent());
        settle();

        ASSERT_NE(selected(), nullptr);
        EXPECT_EQ(selected()->preset.data().uuid().uuid(), c.expectedPreset);
        EXPECT_DOUBLE_EQ(selected()->snapshot.intensity, c.expectedIntensity);
    }
}

TEST_F(SelectionManagerStackTest, RecoverOfAnEmptySnapshotStartsTheFirstUniverse)
{
    makeManager();
    m_manager->add(SelectionManagerRecoverEvent());
    settle();

    const Universe first = m_universeRepository->universes()->front();
    // Which universe comes first is up to the repository. Void has no preset in this fixture, so
    // there the recover ends with a log line and no selection.
    if (first.tag() == library::kVoid) {
        EXPECT_TRUE(std::holds_alternative<SelectionManagerInitialState>(m_manager->state()));
        EXPECT_EQ(lines(QStringLiteral("could not been recovered!!")), 1);
    } else {
        ASSERT_NE(selected(), nullptr);
        EXPECT_EQ(idOf(selected()->universe), idOf(first));
    }
}

TEST_F(SelectionManagerStackTest, NestedSuspendsUnloadOnceAndOneResumeSelectsAgain)
{
    makeManager();
    select(universe(library::kSea), preset(2));
    ASSERT_NE(selected(), nullptr);

    // follow() records when the task is done and what it returned, so the test can look at both
    // after settle().
    const auto first = follow(m_suspendService->suspend());
    settle();
    const auto second = follow(m_suspendService->suspend());
    settle();
    ASSERT_TRUE(first->done && second->done);
    EXPECT_TRUE(*first->value && *second->value);
    EXPECT_EQ(m_suspendService->suspendCount(), 2);
    // The second suspend only raises the count; the manager was already suspended and gets no
    // further event.
    EXPECT_EQ(m_added->count(QStringLiteral("SelectionManagerBloc:SelectionManagerSuspendEvent")), 1);
    EXPECT_TRUE(std::holds_alternative<SelectionManagerSuspendedState>(m_manager->state()));
    EXPECT_TRUE(std::holds_alternative<AssetMetadataInitialState>(m_assetMetadataBloc->state()));

    const auto resumed = follow(m_suspendService->resume());
    settle();
    ASSERT_TRUE(resumed->done);
    EXPECT_TRUE(*resumed->value);
    // One resume takes the count from 2 straight to 0, so suspends and resumes do not have to be
    // paired.
    EXPECT_EQ(m_suspendService->suspendCount(), 0);
    ASSERT_NE(selected(), nullptr);
    EXPECT_EQ(selected()->preset.data().uuid().uuid(), presetId(2));
    EXPECT_TRUE(std::holds_alternative<AssetMetadataLoadedState>(m_assetMetadataBloc->state()));
}

TEST_F(SelectionManagerStackTest, SuspendWithNothingSelectedCompletesAtOnce)
{
    makeManager();
    const auto suspended = follow(m_suspendService->suspend());
    settle();
    ASSERT_TRUE(suspended->done);
    EXPECT_TRUE(*suspended->value);
    // With nothing selected there is nothing to unload, so the manager is not asked and its state
    // stays as it was.
    EXPECT_EQ(m_added->count(QStringLiteral("SelectionManagerBloc:SelectionManagerSuspendEvent")), 0);
    EXPECT_TRUE(std::holds_alternative<SelectionManagerInitialState>(m_manager->state()));
}

TEST_F(SelectionManagerStackTest, ResumeAndSelectWithoutAKnownCodeResumesTheSuspendedSelection)
{
    makeManager();
    // No code, a blank one and one that no preset carries all have to lead back to the suspended
    // selection.
    for (const std::optional<QString>& code :
        { std::optional<QString>(), std::optional<QString>(QString()), std::optional<QString>("PRE-404") }) {
        SCOPED_TRACE(code.value_or(QStringLiteral("none")).toStdString());
        select(universe(library::kSea), preset(2));
        follow(m_suspendService->suspend());
        settle();
        ASSERT_TRUE(std::holds_alternative<SelectionManagerSuspendedState>(m_manager->state()));
        // A missing code is logged like a blank one, so the first two rounds write the same line
        // and the count from before is needed.
        const QString notFound = QStringLiteral("resumeAndSelect: deeplink preset (PC:")
            + code.value_or(QString()) + QStringLiteral(") not found or not provided");
        const int before = lines(notFound);

        const auto resumed = follow(m_suspendService->resumeAndSelect(code));
        settle();

        ASSERT_TRUE(resumed->done);
        EXPECT_TRUE(*resumed->value);
        EXPECT_EQ(lines(notFound), before + 1);
        ASSERT_NE(selected(), nullptr);
        EXPECT_EQ(selected()->preset.data().uuid().uuid(), presetId(2));
        // The fallback is a full resume: the count is cleared as it is after resume().
        EXPECT_EQ(m_suspendService->suspendCount(), 0);
    }
}

TEST_F(SelectionManagerStackTest, ResumeAndSelectWithAKnownCodeSelectsThatPreset)
{
    makeManager();
    select(universe(library::kSea), preset(2));
    follow(m_suspendService->suspend());
    settle();

    // The code belongs to preset 3, so preset 2, which was suspended, must not come back.
    const auto resumed = follow(m_suspendService->resumeAndSelect(QStringLiteral("PRE-3")));
    settle();

    ASSERT_TRUE(resumed->done);
    ASSERT_NE(selected(), nullptr);
    // Preset 3 lives in another universe than the suspended selection and the first one.
    EXPECT_EQ(idOf(selected()->universe), universeId(library::kHills));
    EXPECT_EQ(selected()->preset.data().uuid().uuid(), presetId(3));
    EXPECT_EQ(m_suspendService->suspendCount(), 0);
}

TEST_F(SelectionManagerStackTest, ASuspendThatGetsNoAnswerWithinTenSecondsFailsAndStillCompletes)
{
    // Loading takes a minute here, and an unload waits for the load that came before it.
    m_assetMetadataBloc = std::make_unique<AssetMetadataBloc>(m_facade, m_timers, *m_timers, m_storage, 1min);
    // The asset holder is replaced before makeManager(), because the manager keeps referring to
    // the one it is built with.
    settle();
    makeManager();
    select(universe(library::kSea), preset(2));
    // The select completes only when its load is through, here after a minute.
    elapse(1min);
    ASSERT_NE(selected(), nullptr);
    // Sent past the manager, which therefore stays selected while the asset holder is busy for
    // another minute. The unload of the suspend has to queue behind this load and cannot finish in
    // ten seconds.
    m_assetMetadataBloc->add(AssetMetadataLoadEvent(preset(2)));
    settle();

    const auto suspended = follow(m_suspendService->suspend());
    settle();
    elapse(9999ms);
    // At 9.999 seconds the service is still waiting; the next millisecond ends the wait.
    EXPECT_FALSE(suspended->done);
    elapse(1ms);

    ASSERT_TRUE(suspended->done);
    // The caller gets true even though the manager has not answered; the failure is reported in
    // the log.
    EXPECT_TRUE(*suspended->value);
    EXPECT_EQ(
        lines(QStringLiteral("suspend player failed! exception:SelectionManager did not suspend in time")),
        1);
    // The failed suspend still counts, so a resume has something to take back.
    EXPECT_EQ(m_suspendService->suspendCount(), 1);
    // The late answer still arrives once the load is through.
    elapse(1min);
    // Giving up the wait does not withdraw the event: the manager still finishes suspending
    // afterwards.
    EXPECT_TRUE(std::holds_alternative<SelectionManagerSuspendedState>(m_manager->state()));
}

TEST_F(SelectionManagerStackTest, ASuspendOfAClosedManagerFailsAndStillCompletes)
{
    makeManager();
    select(universe(library::kSea), preset(2));
    // A closed manager answers nothing.
    m_manager->close();
    const auto suspended = follow(m_suspendService->suspend());
    settle();
    // The same ten seconds as for a manager that answers too late.
    elapse(10s);
    ASSERT_TRUE(suspended->done);
    EXPECT_TRUE(*suspended->value);
    // Only the common start of the line is checked, so the test does not depend on which error is
    // reported.
    EXPECT_EQ(lines(QStringLiteral("suspend player failed! exception:")), 1);
}

} // namespace
} // namespace sonorell::testing
