// The asset metadata holder and the playback stopper on installed content, the engine stand-in,
// the secure store in memory and virtual time.
#include "support/installed_content_fixture.h"

#include "common/blocs/asset_metadata/asset_metadata_bloc.h"
#include "common/blocs/asset_metadata/kesa_playback_stopper.h"
#include "common/data_providers/global_asset/db_global_asset_data_provider.h"
#include "common/data_providers/local_asset/db_local_asset_data_provider.h"
#include "common/data_providers/sound_asset/db_sound_asset_data_provider.h"
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "common/repositories/asset_metadata/global_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/location_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/music_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/sound_asset_metadata_repository.h"
#include "engine_binding/model/kesa_page.h"
#include "support/memory_secure_store.h"
#include "support/qt_printers.h"
#include "support/test_exception_handler.h"
#include "support/virtual_timers.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <functional>

namespace sonorell::testing {
namespace {

using namespace installed;
using namespace std::chrono_literals;

QString presetId(char letter)
{
    // The prefix has 35 characters and the letter completes the 36 of a UUID, so only hexadecimal
    // letters, a to f, give a valid id. 'A' and 'a' give the same one.
    return QStringLiteral("00000000-0000-4000-8000-00000000000") + QChar::fromLatin1(letter).toLower();
}

// Preset "A" has the two locations and the sword; "B" only the forest and the rain sound.
Preset preset(char letter)
{
    // Any letter other than 'A' gets the small content, so "C" differs from "B" in id and name
    // only.
    const bool full = letter == 'A';
    std::vector<LocalConfig> locals { LocalConfig(QStringLiteral("LOC-FOREST"), 0) };
    std::vector<SoundConfig> sounds { SoundConfig(
        full ? QStringLiteral("SND-SWORD") : QStringLiteral("SND-RAIN"), 0) };
    if (full) {
        locals.emplace_back(QStringLiteral("LOC-BATTLE"), 1);
        // The same location twice: its pages are loaded once.
        locals.emplace_back(QStringLiteral("LOC-FOREST"), 2);
    }
    return Preset(PresetData({ .id = UuidValue(presetId(letter)),
        .defaultDisplayName = QStringLiteral("Preset ") + QLatin1Char(letter),
        .locals = std::move(locals),
        .sounds = std::move(sounds),
        .tags = { QStringLiteral("universe=") + kUniverse } }));
}

QString shortName(const AssetMetadataStates& state)
{
    // Indexed by the position of the alternative in AssetMetadataStates, so the names must stay in
    // the order of its alternatives.
    static const char* const names[] = { "Initial", "Loading", "Loaded", "Error" };
    return QString::fromLatin1(names[state.index()]);
}

// "Loading" n times.
QStringList loading(int times)
{
    // A load that succeeds shows five of these before "Loaded"; the first covers the wait for
    // playbacks to stop, and a load whose engine project fails shows two before "Error".
    QStringList result;
    for (int i = 0; i < times; ++i) {
        result << QStringLiteral("Loading");
    }
    return result;
}

// Runs a real holder over the four repositories and the installed content. Two clocks move
// separately: the engine's, through advance(), and the holder's timers, through m_timers. A test
// adds events, moves the clocks, then compares the recorded state names and log lines. The
// repositories outlive the holder when makeBloc() replaces it.
class AssetMetadataBlocTest : public InstalledContentFixture {
protected:
    void SetUp() override
    {
        // The database and aliases used below come from the base fixture, so its set-up and the
        // load must come before the repositories are made.
        InstalledContentFixture::SetUp();
        load();
        m_locations = std::make_shared<LocationAssetMetadataRepository>(
            std::make_shared<DbLocalAssetDataProvider>(db()), m_aliases);
        m_sounds = std::make_shared<SoundAssetMetadataRepository>(
            std::make_shared<DbSoundAssetDataProvider>(db()), m_aliases);
        m_globals = std::make_shared<GlobalAssetMetadataRepository>(
            std::make_shared<DbGlobalAssetDataProvider>(db()), m_aliases);
        m_musics = std::make_shared<MusicAssetMetadataRepository>(m_aliases);
        m_facade
            = std::make_shared<AssetMetadataRepositoriesFacade>(m_locations, m_sounds, m_globals, m_musics);
    }

    void TearDown() override
    {
        // The holder goes first, so that it is no longer at work while the base fixture takes its
        // content down.
        m_bloc.reset();
        InstalledContentFixture::TearDown();
    }

    // Replaces any earlier holder and records the new one's states. The recorded list is not
    // cleared here, and with reloadMode false a mode already in the store stays as it is, so a
    // caller that needs a fresh start clears both.
    AssetMetadataBloc& makeBloc(bool reloadMode = false)
    {
        if (reloadMode) {
            // Must be in the store before the holder is made, which takes its mode from there.
            m_secure->values.insert(QStringLiteral("resourceReload"), QStringLiteral("true"));
        }
        m_bloc = std::make_unique<AssetMetadataBloc>(m_facade, m_timers, *m_timers, m_storage);
        m_subscription
            = m_bloc->listen([this](const AssetMetadataStates& state) { m_states << shortName(state); });
        return *m_bloc;
    }

    // Lets the engine report what is pending and the holder go on, without moving time.
    void settle()
    {
        // One round is not enough: an engine report wakes the holder, which may then make further
        // engine calls whose reports need another round. Advancing by 0 delivers reports without
        // moving engine time.
        for (int i = 0; i < 30; ++i) {
            KESASIM(kesasim_advance)(0);
            tests::drainEvents();
        }
    }

    // Runs everything to its end, the minimum load time included.
    void finish()
    {
        // Six rounds give 6000 ms of timer time, which covers two loads in a row at their 1000 ms
        // minimum as well as the 5000 ms wait for a silent playback. Engine time stays where it
        // is.
        for (int i = 0; i < 6; ++i) {
            settle();
            m_timers->advance(1000ms);
        }
        // The last advance may have released work, which this lets run to its end.
        settle();
    }

    // The holder's own lines ("[AssetMetadata] ..." texts without the module tag).
    QStringList holderLines() const
    {
        static const QString kTag = QStringLiteral("[AssetMetadata] ");
        QStringList lines;
        // Messages before m_logStart belong to earlier cases and are skipped.
        for (const QString& message : m_log->messages().mid(m_logStart)) {
            if (message.startsWith(kTag)) {
                lines << message.mid(kTag.size());
            }
        }
        return lines;
    }

    // Whether `expected` appear among the holder's lines in this order.
    ::testing::AssertionResult linesInOrder(const QStringList& expected) const
    {
        const QStringList lines = holderLines();
        // Each search starts just after the previous match, so other lines may lie between, but a
        // line expected twice must occur twice. Expecting x, y in the lines x, z, y passes; in y,
        // x the search for y starts behind x and fails. An empty list passes.
        qsizetype at = 0;
        for (const QString& line : expected) {
            const qsizetype found = lines.indexOf(line, at);
            if (found < 0) {
                return ::testing::AssertionFailure()
                    << "missing or out of order: " << line.toStdString() << "\nin:\n"
                    << lines.join(QLatin1Char('\n')).toStdString();
            }
            at = found + 1;
        }
        return ::testing::AssertionSuccess();
    }

    int reportedErrors() const
    {
        // Looks through the whole log, not just the part since m_logStart.
        return m_log->messagesContaining(QStringLiteral("Error/Exception (id=")).size();
    }

    // A running total, so tests remember it before a step and compare the difference.
    static int projectLoads() { return calls("KesaPlaybackStack_LoadProject"); }

    // A playback of a loaded location page.
    std::shared_ptr<KesaPagePlayback> locationPlayback(const QUuid& page)
    {
        // Only pages loaded at this moment are searched, so a load must have finished first;
        // otherwise the test is marked failed and null comes back.
        for (const std::shared_ptr<KesaPage>& loaded : m_locations->loadedPages()) {
            if (loaded->uuid() == page) {
                return loaded->createPlayback();
            }
        }
        ADD_FAILURE() << "page not loaded";
        return nullptr;
    }

    tests::TestExceptionHandler m_handler;
    std::shared_ptr<tests::VirtualTimers> m_timers = std::make_shared<tests::VirtualTimers>();
    // Declared before m_storage, which is built from it; members are initialised in the order of
    // declaration.
    std::shared_ptr<tests::MemorySecureStore> m_secure = std::make_shared<tests::MemorySecureStore>();
    PersistentStorage m_storage { m_secure };
    std::shared_ptr<LocationAssetMetadataRepository> m_locations;
    std::shared_ptr<SoundAssetMetadataRepository> m_sounds;
    std::shared_ptr<GlobalAssetMetadataRepository> m_globals;
    std::shared_ptr<MusicAssetMetadataRepository> m_musics;
    std::shared_ptr<AssetMetadataRepositoriesFacade> m_facade;
    std::unique_ptr<AssetMetadataBloc> m_bloc;
    BlocBase::Subscription m_subscription;
    QStringList m_states;
    // Where the lines of the current case begin.
    qsizetype m_logStart = 0;
};

TEST_F(AssetMetadataBlocTest, StoresTheFullLoadModeWhenAbsentAndReadsAStoredOne)
{
    makeBloc();
    // The holder deals with the stored mode through the event loop, so the loop is drained before
    // store and mode are looked at.
    tests::drainEvents();
    EXPECT_EQ(m_secure->values.value(QStringLiteral("resourceReload")), QStringLiteral("false"));
    EXPECT_EQ(m_bloc->isReload(), std::optional<bool>(false));

    // The stored text is now "true", replacing the "false" the first holder left there.
    makeBloc(/*reloadMode=*/true);
    tests::drainEvents();
    EXPECT_EQ(m_bloc->isReload(), std::optional<bool>(true));
}

TEST_F(AssetMetadataBlocTest, LoadsAndUnloadsInEveryOrder)
{
    const QString a = presetId('a');
    const QString b = presetId('b');
    const QString c = presetId('c');
    // One row of the table. The states must match exactly, from the first one after the row
    // starts; the lines need only appear in order, and the absent ones are compared as whole
    // lines.
    struct Case {
        const char* what;
        std::function<void(AssetMetadataBloc&)> run;
        QStringList states;
        // Lines of the holder that must appear in this order, and lines that must not appear.
        QStringList lines {};
        QStringList absent {};
        bool reloadMode = false;
    };
    const Case cases[] = {
        { "one load: five loading states, the music stack emptied, each page loaded once",
            [&](AssetMetadataBloc& bloc) {
                bloc.add(AssetMetadataLoadEvent(preset('A')));
                finish();
                // The preset names three locations, but the forest twice, so two projects are
                // loaded.
                EXPECT_EQ(m_locations->engineContent().loadedProjects().size(), 2) << "forest and battle";
                EXPECT_EQ(m_sounds->engineContent().loadedProjects().size(), 1);
                EXPECT_EQ(m_globals->loadedPages().size(), 1) << "the rain of the preset's universe";
                // Counted over the whole log, so this holds only while no earlier case has loaded
                // preset A.
                EXPECT_EQ(m_log->messagesContaining("prestDisplayName:Preset A, presetId:" + a).size(), 1);
            },
            loading(5) << "Loaded",
            { " Ensure playback stops before reloading preset id:" + a,
                "stop all playbacks for preset displayName:Preset A id:" + a,
                "Loading resources for preset id:" + a,
                "_reloadResources: for preset displayName:Preset A, id:" + a,
                "_loadResources:Locals for preset displayName:Preset A, id:" + a,
                "_loadResources:Globals for preset displayName:Preset A, id:" + a,
                "_loadResources:Sounds for preset displayName:Preset A, id:" + a,
                "_loadResources:Music for preset displayName:Preset A, id:" + a,
                "_loadResources: for preset displayName:Preset A, id:" + a + " end",
                "Finished loading time:0[ms] preset:id:" + a } },
        { "A, B and C in quick succession: A runs, C replaces the queued B and runs after A",
            [&](AssetMetadataBloc& bloc) {
                // All three are added before the event loop runs: A starts, B takes the single
                // waiting place, and C pushes B out of it, so B never loads.
                bloc.add(AssetMetadataLoadEvent(preset('A')));
                bloc.add(AssetMetadataLoadEvent(preset('B')));
                bloc.add(AssetMetadataLoadEvent(preset('C')));
                finish();
            },
            loading(5) << "Loaded" << loading(5) << "Loaded",
            { "Loading resources for preset id:" + a, "_handleLoadResources: Set to pending for id:" + b,
                "_handleLoadResources: Set to pending for id:" + c,
                "Finished loading time:0[ms] preset:id:" + a, "Processing queued event for preset id:" + c,
                "Loading resources for preset id:" + c, "Finished loading time:0[ms] preset:id:" + c },
            { "Loading resources for preset id:" + b } },
        { "a load whose work takes 300 ms ends 1000 ms after its start and logs 300",
            [&](AssetMetadataBloc& bloc) {
                bloc.add(AssetMetadataLoadEvent(preset('A')));
                // Starts the load without advancing the engine, whose work therefore ends only in
                // the settle() after the 300 ms.
                tests::drainEvents();
                m_timers->advance(300ms);
                settle();
                EXPECT_NE(m_states.last(), QStringLiteral("Loaded"));
                // 300 + 699 makes 999 ms since the start, one short of the minimum load time. The
                // log still names 300, the time of the work without the wait that fills up the
                // rest.
                m_timers->advance(699ms);
                settle();
                EXPECT_NE(m_states.last(), QStringLiteral("Loaded")) << "at 999 ms";
                m_timers->advance(1ms);
                settle();
            },
            loading(5) << "Loaded", { "Finished loading time:300[ms] preset:id:" + a } },
        { "full mode empties and loads every stack again",
            [&](AssetMetadataBloc& bloc) {
                bloc.add(AssetMetadataLoadEvent(preset('A')));
                finish();
                const int loads = projectLoads();
                bloc.add(AssetMetadataLoadEvent(preset('A')));
                finish();
                // Two location projects and one sound project are loaded again, although the
                // preset is the same.
                EXPECT_EQ(projectLoads(), loads + 3);
                EXPECT_EQ(m_locations->engineContent().loadedProjects().size(), 2);
            },
            loading(5) << "Loaded" << loading(5) << "Loaded", {} },
        { "difference mode keeps what is loaded and exchanges the rest",
            [&](AssetMetadataBloc& bloc) {
                bloc.add(AssetMetadataLoadEvent(preset('A')));
                finish();
                const int loads = projectLoads();
                bloc.add(AssetMetadataLoadEvent(preset('A')));
                finish();
                EXPECT_EQ(projectLoads(), loads) << "nothing new";
                bloc.add(AssetMetadataLoadEvent(preset('B')));
                finish();
                // From A to B the forest stays loaded and the sword gives way to the rain sound,
                // so one project load is added.
                EXPECT_EQ(projectLoads(), loads + 1) << "only the rain sound";
                EXPECT_EQ(m_locations->engineContent().loadedProjects().size(), 1) << "the battle went";
            },
            loading(5) << "Loaded" << loading(5) << "Loaded" << loading(5) << "Loaded", {}, {},
            /*reloadMode=*/true },
        { "an unload with nothing loaded still passes through loading",
            [&](AssetMetadataBloc& bloc) {
                bloc.add(AssetMetadataUnLoadEvent(preset('A')));
                finish();
                EXPECT_FALSE(
                    m_log->messagesContaining(QStringLiteral("presetDisplayName:Preset A")).isEmpty());
            },
            { "Loading", "Initial" },
            { " Ensure playback stops before reloading preset id:" + a, "Unload resources for preset id:" + a,
                "_unloadResources: for preset displayName:Preset A, id:" + a,
                "_unloadResources unload Locals", "_unloadResources unload Globals",
                "_unloadResources unload Sounds", "_unloadResources unload Music" } },
        { "an unload drops a queued load and waits for the running one",
            [&](AssetMetadataBloc& bloc) {
                // B is waiting behind A when the unload comes. The unload clears the waiting
                // place, lets A reach "Loaded", and only then empties the stacks.
                bloc.add(AssetMetadataLoadEvent(preset('A')));
                bloc.add(AssetMetadataLoadEvent(preset('B')));
                bloc.add(AssetMetadataUnLoadEvent(preset('A')));
                finish();
                EXPECT_TRUE(m_locations->engineContent().loadedProjects().isEmpty());
                EXPECT_TRUE(m_sounds->engineContent().loadedProjects().isEmpty());
                EXPECT_TRUE(m_globals->loadedPages().isEmpty());
            },
            loading(5) << "Loaded"
                       << "Loading"
                       << "Initial",
            { "_handleLoadResources: Set to pending for id:" + b,
                "Finished loading time:0[ms] preset:id:" + a, "_unloadResources unload Music" },
            { "Loading resources for preset id:" + b, "Processing queued event for preset id:" + b } },
        { "an unload during a load ends in the initial state with nothing loaded",
            [&](AssetMetadataBloc& bloc) {
                bloc.add(AssetMetadataLoadEvent(preset('A')));
                // Lets the load get under way before the unload arrives, with no other load
                // waiting.
                tests::drainEvents();
                bloc.add(AssetMetadataUnLoadEvent(preset('A')));
                finish();
                EXPECT_TRUE(m_locations->engineContent().loadedProjects().isEmpty());
                EXPECT_TRUE(m_sounds->engineContent().loadedProjects().isEmpty());
                // Forest, battle and forest again: unloading removes the pages from the engine but
                // keeps the list of locations.
                EXPECT_EQ(m_locations->locals().size(), 3) << "the entries stay";
            },
            loading(5) << "Loaded"
                       << "Loading"
                       << "Initial",
            {} },
        { "a load arriving during an unload waits for it",
            [&](AssetMetadataBloc& bloc) {
                bloc.add(AssetMetadataLoadEvent(preset('A')));
                finish();
                // Drops the states of the first load, so the expected list begins with the unload.
                m_states.clear();
                bloc.add(AssetMetadataUnLoadEvent(preset('A')));
                bloc.add(AssetMetadataLoadEvent(preset('B')));
                finish();
                EXPECT_EQ(m_locations->engineContent().loadedProjects().size(), 1) << "the forest of B";
                EXPECT_EQ(m_sounds->engineContent().loadedProjects().size(), 1);
            },
            QStringList { "Loading", "Initial" } << loading(5) << "Loaded",
            { "_unloadResources unload Music", "Loading resources for preset id:" + b } },
        { "a failed load ends in the error state and the next load runs normally",
            [&](AssetMetadataBloc& bloc) {
                // The forced result is used up by the first load; the second one succeeds without
                // anything being reset in between.
                KESASIM(kesasim_force_result)("KesaPlaybackStack_LoadProject", 5);
                bloc.add(AssetMetadataLoadEvent(preset('A')));
                finish();
                EXPECT_EQ(m_states.last(), QStringLiteral("Error"));
                EXPECT_GE(reportedErrors(), 1);
                bloc.add(AssetMetadataLoadEvent(preset('A')));
                finish();
            },
            loading(2) << "Error" << loading(5) << "Loaded", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on a fresh holder and empty stacks.
        if (m_bloc) {
            // The stacks belong to the repositories shared by all cases, so the old holder has to
            // empty them before it is replaced.
            m_bloc->add(AssetMetadataUnLoadEvent(preset('A')));
            finish();
        }
        // Cleared before makeBloc(), which may put the mode of this case into the store.
        m_secure->values.clear();
        AssetMetadataBloc& bloc = makeBloc(c.reloadMode);
        finish();
        // Set after the new holder has come to rest, so neither the clean-up of the previous case
        // nor the start of this one counts in the comparisons below.
        m_logStart = m_log->messages().size();
        m_states.clear();

        c.run(bloc);

        EXPECT_EQ(m_states, c.states);
        EXPECT_TRUE(linesInOrder(c.lines));
        for (const QString& line : c.absent) {
            EXPECT_FALSE(holderLines().contains(line)) << line.toStdString();
        }
    }
}

TEST_F(AssetMetadataBlocTest, StopperDealsWithInvalidStoppedAndPlayingPlaybacks)
{
    makeBloc().add(AssetMetadataLoadEvent(preset('A')));
    finish();
    // The locations keep the order of the preset: forest at 0, battle at 1.
    const std::shared_ptr<Local> forest = m_locations->locals().at(0);
    const std::shared_ptr<Local> battle = m_locations->locals().at(1);

    // An invalidated playback needs no engine call from the stopper, which is why the count below
    // rises by one and not by two.
    const std::shared_ptr<KesaPagePlayback> invalid = locationPlayback(kRelaxed);
    invalid->invalidate();
    const std::shared_ptr<KesaPagePlayback> stopped = locationPlayback(kAction);
    playUntilStopped(*stopped);
    const std::shared_ptr<KesaPagePlayback> playing = locationPlayback(kCombat);
    playing->selectInstant(0, {});
    // Moves engine time so that the selected instant really plays; the stopper's waiting branch
    // depends on it.
    advance(200);
    ASSERT_EQ(playing->state(), KesaPlaybackState::playing);
    forest->setPlayback(QStringLiteral("s0"), invalid);
    forest->setPlayback(QStringLiteral("s1"), stopped);
    battle->setPlayback(QStringLiteral("s0"), playing);

    // Taken after the three playbacks are prepared, so only the stopper's own destroy calls are
    // counted.
    const int destroys = calls("KesaPlaybackStack_DestroyPlayback");
    KesaPlaybackStopper stopper(m_facade, *m_timers);
    const auto outcome = follow(stopper.ensureAllPlaybacksStopped());
    // Delivers reports without moving engine time, so the playing one is asked to stop but cannot
    // report that it has.
    settle();

    EXPECT_FALSE(outcome->done) << "waits for the playing one";
    EXPECT_FALSE(stopped->isValid()) << "destroyed at once";
    EXPECT_EQ(calls("KesaPlaybackStack_DestroyPlayback"), destroys + 1);
    EXPECT_TRUE(playing->isValid());
    const QString handle = QString::number(playing->handle());
    EXPECT_TRUE(linesInOrder({ "playback " + handle + " is not stopped object",
        "[unSelectInstant] playback " + handle + " object" }));

    // With engine time moving again the playback stops; the stopper then destroys it, the second
    // destroy call, and ends with true.
    advance(200);
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(outcome->value, std::optional<bool>(true));
    EXPECT_FALSE(playing->isValid()) << "destroyed once stopped";
    EXPECT_EQ(calls("KesaPlaybackStack_DestroyPlayback"), destroys + 2);
}

TEST_F(AssetMetadataBlocTest, ASilentPlaybackHoldsALoadFiveSecondsAtMost)
{
    AssetMetadataBloc& bloc = makeBloc();
    bloc.add(AssetMetadataLoadEvent(preset('A')));
    finish();
    const std::shared_ptr<KesaPagePlayback> playing = locationPlayback(kCombat);
    playing->selectInstant(0, {});
    advance(200);
    // The stopper finds playbacks through the locations, so the load waits for this one only once
    // it is set there.
    m_locations->locals().at(1)->setPlayback(QStringLiteral("s0"), playing);
    m_states.clear();

    // The engine's time stands still: it reports nothing.
    bloc.add(AssetMetadataLoadEvent(preset('B')));
    // The wait must have begun before timer time moves, or the 4999 ms would not count from its
    // start.
    settle();
    m_timers->advance(4999ms);
    settle();
    // A single "Loading" shows that the load is still held before its first resource; the next
    // millisecond completes the 5000.
    EXPECT_EQ(m_states, loading(1));
    m_timers->advance(1ms);
    finish();

    EXPECT_EQ(m_states, loading(5) << "Loaded");
    EXPECT_TRUE(linesInOrder(
        { "playback " + QString::number(playing->handle()) + " did not report stopped within 5000 ms",
            "Loading resources for preset id:" + presetId('b') }));
    // The stopper gave up on it, but B has no battle location, so its page is unloaded and the
    // playback becomes invalid with it.
    EXPECT_FALSE(playing->isValid()) << "gone with its page";
}

} // namespace
} // namespace sonorell::testing
