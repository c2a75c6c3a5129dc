// The four asset metadata repositories on installed content and the engine stand-in.
#include "support/installed_content_fixture.h"

#include "common/data_providers/global_asset/db_global_asset_data_provider.h"
#include "common/data_providers/local_asset/db_local_asset_data_provider.h"
#include "common/data_providers/sound_asset/db_sound_asset_data_provider.h"
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "common/repositories/asset_metadata/global_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/location_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/music_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/sound_asset_metadata_repository.h"
#include "engine_binding/kesa_playback_stack_factory.h"

namespace sonorell::testing {
namespace {

using namespace installed;

// The engine functions that stackCalls() adds up. Where a test expects no engine call, it notices
// only calls to functions named here, so another stack function that the repositories come to use
// has to be added.
const QStringList kStackCalls { "KesaPlaybackStack_LoadProject", "KesaPlaybackStack_RemoveProjectById",
    "KesaPlaybackStack_LoadPages", "KesaPlaybackStack_RemovePages",
    "KesaPlaybackStack_GetLoadedPagesByProject" };

// Tests take this sum before and after a step and compare the two, because earlier steps have
// already raised the counters.
int stackCalls()
{
    int sum = 0;
    for (const QString& function : kStackCalls) {
        // The temporary from toUtf8() lives until the end of the full expression, so the pointer
        // from constData() is valid during the call.
        sum += KESASIM(kesasim_call_count)(function.toUtf8().constData());
    }
    return sum;
}

QList<QUuid> uuidsOf(const QList<std::shared_ptr<KesaPage>>& pages)
{
    QList<QUuid> uuids;
    for (const auto& page : pages) {
        // A page without a uuid becomes a null QUuid, so the result keeps one element per page and
        // its size can be compared with the number of pages.
        uuids << page->uuid().value_or(QUuid());
    }
    return uuids;
}

// A template because the entry types of the lists differ; an entry only needs an alias().
template <typename Entries> QStringList codesOf(const Entries& entries)
{
    QStringList codes;
    for (const auto& entry : entries) {
        codes << entry->alias().aliasModel().aliasProductionCode();
    }
    return codes;
}

// Builds the four repositories on one shared alias repository. Those for locations, sounds and
// globals also get a data provider on the same database, while the one for music works from the
// aliases alone.
class AssetMetadataRepositories : public InstalledContentFixture {
protected:
    void SetUp() override
    {
        // Has to come first, since the lines below use db() and m_aliases from the base fixture.
        InstalledContentFixture::SetUp();
        m_locations = std::make_shared<LocationAssetMetadataRepository>(
            std::make_shared<DbLocalAssetDataProvider>(db()), m_aliases);
        m_sounds = std::make_shared<SoundAssetMetadataRepository>(
            std::make_shared<DbSoundAssetDataProvider>(db()), m_aliases);
        m_globals = std::make_shared<GlobalAssetMetadataRepository>(
            std::make_shared<DbGlobalAssetDataProvider>(db()), m_aliases);
        m_musics = std::make_shared<MusicAssetMetadataRepository>(m_aliases);
    }

    // Keeps only the log lines tagged with the given type, so exact comparisons are not disturbed
    // by what other classes log.
    QStringList linesOf(const char* typeName) const
    {
        return m_log->lines().filter(QStringLiteral("[C:") + QString::fromUtf8(typeName) + QLatin1Char(']'));
    }

    std::shared_ptr<LocationAssetMetadataRepository> m_locations;
    std::shared_ptr<SoundAssetMetadataRepository> m_sounds;
    std::shared_ptr<GlobalAssetMetadataRepository> m_globals;
    std::shared_ptr<MusicAssetMetadataRepository> m_musics;
};

// Six slots give three entries. LOC-MISSING has no alias and is logged as a warning, LOC-NOVARIANT
// has no variant and is logged as an error, and LOC-BROKEN goes into assetErrors(). None of them
// stops the load, and LOC-FOREST in two slots gives two entries.
TEST_F(AssetMetadataRepositories, SlotsBecomeEntriesInSlotOrderSkippingAndRecordingAliasProblems)
{
    std::vector<LocalList> published;
    // The listener stores a copy of each published list, so a later load cannot alter what is
    // compared.
    const auto subscription
        = m_locations->dataStream().listen([&](const auto& list) { published.push_back(*list); });
    // Recorded errors add up over several loads; after this reset the single error expected below
    // must come from this load.
    m_locations->resetErrors();
    const LocalList locals = run(m_locations->loadLocals(
        { LocalConfig(QStringLiteral("LOC-BATTLE"), 1), LocalConfig(QStringLiteral("LOC-MISSING"), 2),
            LocalConfig(QStringLiteral("LOC-NOVARIANT"), 3, QStringLiteral("Cave")),
            LocalConfig(QStringLiteral("LOC-BROKEN"), 4), LocalConfig(QStringLiteral("LOC-FOREST"), 0),
            LocalConfig(QStringLiteral("LOC-FOREST"), 1) }));
    // The event queue is drained before published is checked, so deliveries waiting there are
    // counted too.
    tests::drainEvents();

    EXPECT_EQ(codesOf(locals), (QStringList { "LOC-BATTLE", "LOC-FOREST", "LOC-FOREST" }));
    EXPECT_EQ(m_locations->locals(), locals);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0], locals);
    // Two entries on one button: the first in slot order.
    EXPECT_EQ(m_locations->localAtButtonLocation(1), locals[0]);
    // LOC-FOREST, the second entry, sits on button 0; a button without an entry, such as 5, gives
    // nullptr.
    EXPECT_EQ(m_locations->localAtButtonLocation(0), locals[1]);
    EXPECT_EQ(m_locations->localAtButtonLocation(5), nullptr);
    // The slot's name is appended only if there is one: LOC-NOVARIANT ends in " - Cave",
    // LOC-MISSING ends after the bracket. LOC-BROKEN has no line here, since its problem is
    // recorded as an asset error instead.
    EXPECT_EQ(linesOf(LocationAssetMetadataRepository::kTypeName),
        (QStringList {
            "A W: [C:LocationAssetMetadataRepository] [F:loadLocals] Cannot find Alias [LOC-MISSING]",
            "A E: [C:LocationAssetMetadataRepository] [F:loadLocals] No asset variant for alias "
            "[LOC-NOVARIANT] - Cave" }));
    ASSERT_EQ(m_locations->assetErrors().size(), 1u);
    EXPECT_EQ(m_locations->assetErrors()[0].alias(), QStringLiteral("LOC-BROKEN"));
    EXPECT_TRUE(
        m_locations->assetErrors()[0].toString().startsWith(QStringLiteral("AssetInvalidException: ")));

    // Errors accumulate until reset; an empty slot list is still published.
    run(m_sounds->loadSounds({ SoundConfig(QStringLiteral("LOC-BROKEN"), 0),
        SoundConfig(QStringLiteral("SND-X"), 1, QStringLiteral("Bell")) }));
    // The same broken alias is recorded again, which makes two errors. The missing SND-X of the
    // first load is only logged and does not count.
    run(m_sounds->loadSounds({ SoundConfig(QStringLiteral("LOC-BROKEN"), 0) }));
    EXPECT_EQ(m_sounds->assetErrors().size(), 2u);
    EXPECT_EQ(linesOf(SoundAssetMetadataRepository::kTypeName),
        QStringList {
            "A W: [C:SoundAssetMetadataRepository] [F:loadSounds] Cannot find Alias [SND-X] - Bell" });
    EXPECT_TRUE(run(m_locations->loadLocals({})).isEmpty());
    tests::drainEvents();
    ASSERT_EQ(published.size(), 2u);
    EXPECT_TRUE(published[1].isEmpty());
    EXPECT_TRUE(m_locations->locals().isEmpty());
}

TEST_F(AssetMetadataRepositories, PagesOfOnePathLoadOneProject)
{
    load();
    const QList<KesaPageLocation> locations = run(m_locations->getPageLocations({ kForestId, kBattleId }));
    // The size is checked apart from the set below, because turning the list into a set would hide
    // a location given twice.
    ASSERT_EQ(locations.size(), 4);
    EXPECT_EQ(QSet<KesaPageLocation>(locations.begin(), locations.end()),
        (QSet<KesaPageLocation> { { kForestId + "/forest.kesamodel", kRelaxed },
            { kForestId + "/forest.kesamodel", kAction },
            { "private/" + kBattleId + "/music.kesamodel", kCombat },
            { "private/" + kBattleId + "/music.kesamodel", kCalm } }));

    // The four locations lie in two model files, and each file is one project, so the count grows
    // by 2 and not by 4.
    const int before = calls("KesaPlaybackStack_LoadProject");
    const QList<std::shared_ptr<KesaPage>> pages = run(m_locations->loadPages(locations));
    EXPECT_EQ(calls("KesaPlaybackStack_LoadProject"), before + 2);
    EXPECT_EQ(m_locations->engineContent().loadedProjects().size(), 2);
    // A project is loaded as a whole: kVictory was not among the four requested locations but
    // comes with its model file.
    const QList<QUuid> loaded = uuidsOf(pages);
    EXPECT_EQ(QSet<QUuid>(loaded.begin(), loaded.end()),
        (QSet<QUuid> { kRelaxed, kAction, kCombat, kCalm, kVictory }));
    // Full mode records no page locations.
    EXPECT_TRUE(m_locations->engineContent().loadedPageLocations().isEmpty());

    EXPECT_TRUE(run(m_locations->unloadPages()));
    EXPECT_TRUE(m_locations->loadedPages().isEmpty());
    // No loadLocals() ran in this test; loading pages does not create any location entries.
    EXPECT_EQ(m_locations->locals().size(), 0);
}

// The difference reload of projects, for locations as for sounds: two asset ids each.
struct ProjectKind {
    const char* name;
    // Not owned. It gives the loop the common interface for loadedPages() and unloadPages(), and
    // the fixture's shared pointers keep the object alive.
    IKesaPagesRepository* repository;
    // The functions hide the concrete repository type, so that one loop can ask for page locations
    // and reload them for both kinds.
    std::function<QCoro::Task<QList<KesaPageLocation>>(QStringList)> locations;
    std::function<QCoro::Task<bool>(QList<KesaPageLocation>)> reload;
    QString first;
    QString second;
};

// Each kind goes through the same cycle: load the first asset, repeat it, change to the second,
// unload, then load both from nothing.
TEST_F(AssetMetadataRepositories, ReloadPagesLoadsAndRemovesOnlyTheDifference)
{
    load();
    const std::vector<ProjectKind> kinds {
        { "locations", m_locations.get(),
            [this](QStringList ids) { return m_locations->getPageLocations(std::move(ids)); },
            [this](QList<KesaPageLocation> l) { return m_locations->reloadPages(std::move(l)); }, kForestId,
            kBattleId },
        { "sounds", m_sounds.get(),
            [this](QStringList ids) { return m_sounds->getPageLocations(std::move(ids)); },
            [this](QList<KesaPageLocation> l) { return m_sounds->reloadPages(std::move(l)); }, kSwordId,
            kRainSoundId },
    };
    for (const ProjectKind& kind : kinds) {
        // Both kinds run through the same checks, so a failure message needs the name to tell
        // which one it concerns.
        SCOPED_TRACE(kind.name);
        IKesaPagesRepository& repository = *kind.repository;
        const QList<KesaPageLocation> first = run(kind.locations({ kind.first }));
        const QList<KesaPageLocation> second = run(kind.locations({ kind.second }));

        EXPECT_TRUE(run(kind.reload(first)));
        const QList<QUuid> loadedFirst = uuidsOf(repository.loadedPages());
        // The sizes can be equal because the first asset's project holds no pages beyond those
        // named by its locations. The second asset is checked with contains() instead, since its
        // file may hold more.
        EXPECT_EQ(loadedFirst.size(), first.size());

        int before = stackCalls();
        EXPECT_TRUE(run(kind.reload(first)));
        // With the wanted set already loaded the difference is empty, and not even the query for
        // loaded pages may reach the engine.
        EXPECT_EQ(stackCalls(), before) << "the loaded set made an engine call";

        // Both counters are read right before the change, so that +1 on each shows one project
        // removed and one loaded, with nothing reloaded besides.
        const int removals = calls("KesaPlaybackStack_RemoveProjectById");
        const int loads = calls("KesaPlaybackStack_LoadProject");
        EXPECT_TRUE(run(kind.reload(second)));
        EXPECT_EQ(calls("KesaPlaybackStack_RemoveProjectById"), removals + 1);
        EXPECT_EQ(calls("KesaPlaybackStack_LoadProject"), loads + 1);
        // The pages of the second asset's project only (a model file may hold more pages).
        const QList<QUuid> afterChange = uuidsOf(repository.loadedPages());
        for (const KesaPageLocation& location : second) {
            EXPECT_TRUE(afterChange.contains(location.uuid));
        }
        for (const KesaPageLocation& location : first) {
            EXPECT_FALSE(afterChange.contains(location.uuid));
        }

        // Empties the repository, so that both projects are new to the next reload and it has to
        // load two, not one.
        EXPECT_TRUE(run(repository.unloadPages()));
        EXPECT_TRUE(repository.loadedPages().isEmpty());
        before = calls("KesaPlaybackStack_LoadProject");
        EXPECT_TRUE(run(kind.reload(first + second)));
        EXPECT_EQ(calls("KesaPlaybackStack_LoadProject"), before + 2);
        const QList<QUuid> reloaded = uuidsOf(repository.loadedPages());
        for (const KesaPageLocation& location : first + second) {
            EXPECT_TRUE(reloaded.contains(location.uuid));
        }
        EXPECT_TRUE(run(repository.unloadPages()));
    }
}

// Globals are tracked page by page: a change goes through RemovePages, where locations and sounds
// remove whole projects by id.
TEST_F(AssetMetadataRepositories, GlobalsOfTheUniverseLoadAndReloadByPage)
{
    std::vector<GlobalList> published;
    const auto subscription
        = m_globals->dataStream().listen([&](const auto& list) { published.push_back(*list); });
    const GlobalList globals = run(m_globals->loadGlobals(kUniverse));
    EXPECT_EQ(codesOf(globals), QStringList { "GLB-RAIN" });
    EXPECT_EQ(codesOf(run(m_globals->loadGlobals(QStringLiteral("Land")))), QStringList { "GLB-LAND" });
    EXPECT_TRUE(run(m_globals->loadGlobals(QString())).isEmpty());
    tests::drainEvents();
    // Three loads publish three lists, the one with an empty result included.
    EXPECT_EQ(published.size(), 3u);

    load();
    const QList<KesaPageLocation> locations = run(m_globals->getPageLocations({ kRainId }));
    EXPECT_EQ(locations, (QList<KesaPageLocation> { { kRainId + "/ambience.kesamodel", kRain } }));
    EXPECT_EQ(uuidsOf(run(m_globals->loadPages(locations))), QList<QUuid> { kRain });

    const int before = stackCalls();
    EXPECT_TRUE(run(m_globals->reloadPages(locations)));
    EXPECT_EQ(stackCalls(), before);
    const int removals = calls("KesaPlaybackStack_RemovePages");
    // An empty target means that all loaded pages are surplus; they go in one RemovePages call.
    EXPECT_TRUE(run(m_globals->reloadPages({})));
    EXPECT_EQ(calls("KesaPlaybackStack_RemovePages"), removals + 1);
    EXPECT_TRUE(m_globals->loadedPages().isEmpty());
    // The page was removed just before, so this reload has to bring it back, unlike the one above
    // that found it loaded.
    EXPECT_TRUE(run(m_globals->reloadPages(locations)));
    EXPECT_EQ(uuidsOf(m_globals->loadedPages()), QList<QUuid> { kRain });
    EXPECT_TRUE(run(m_globals->unloadPages()));
    EXPECT_TRUE(m_globals->loadedPages().isEmpty());
    EXPECT_EQ(m_globals->globals().size(), 0);
}

TEST_F(AssetMetadataRepositories, EveryMusicSelectionAddsAnEntryAndOnlyPlayingOnesArePlaybacks)
{
    load();
    // Selecting one code twice gives two separate entries in selection order. loadMusic() appends
    // to the list, whereas loadLocals() replaces it.
    const auto first = run(m_musics->loadMusic(QStringLiteral("MUS-VICTORY")));
    const auto second = run(m_musics->loadMusic(QStringLiteral("MUS-VICTORY")));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(m_musics->musics(), (MusicList { first, second }));
    // An unknown code gives a null result and a warning and adds no entry, which the count of 2
    // further down confirms.
    EXPECT_EQ(run(m_musics->loadMusic(QStringLiteral("MUS-NONE"))), nullptr);
    EXPECT_EQ(linesOf(MusicAssetMetadataRepository::kTypeName),
        QStringList { "A W: [C:MusicAssetMetadataRepository] [F:loadMusic] Cannot find Alias [MUS-NONE]" });

    // A broken asset ends this task with an exception and is recorded as well. loadLocals()
    // differs: it records the error, skips the slot and returns the remaining entries.
    const auto failed = settle(m_musics->loadMusic(QStringLiteral("LOC-BROKEN")));
    EXPECT_EQ(failed->errorType(), QStringLiteral("AssetInvalidException"));
    ASSERT_EQ(m_musics->assetErrors().size(), 1u);
    EXPECT_EQ(m_musics->assetErrors()[0].alias(), QStringLiteral("LOC-BROKEN"));
    EXPECT_EQ(m_musics->musics().size(), 2);

    // Loads the page before first->page() is used to create a playback from it.
    EXPECT_EQ(uuidsOf(run(m_musics->loadPages({ first->pageLocation() }))), QList<QUuid> { kVictory });
    const auto playback = first->page()->createPlayback();
    ASSERT_NE(playback, nullptr);
    first->setPlayback(playback);
    // The playback is now both the entry's current one and in its list, yet allMusicPlaybacks()
    // gives it once. The second entry has no playback and adds nothing.
    first->playbacks().append(playback);
    EXPECT_EQ(m_musics->allMusicPlaybacks(), QList<std::shared_ptr<KesaPagePlayback>> { playback });

    // The facade: locations, sounds, music, then globals; errors forgotten everywhere.
    run(m_locations->loadLocals(
        { LocalConfig(QStringLiteral("LOC-FOREST"), 0), LocalConfig(QStringLiteral("LOC-BROKEN"), 1) }));
    run(m_globals->loadGlobals(kUniverse));
    run(m_locations->loadPages(run(m_locations->getPageLocations({ kForestId }))));
    run(m_globals->loadPages(run(m_globals->getPageLocations({ kRainId }))));
    // The stack names differ in case, "locals" and "Globals", and must be written exactly so.
    const auto localPlayback
        = KesaPage::withUuid(kRelaxed, stack(QStringLiteral("locals")))->createPlayback();
    const auto globalPlayback = KesaPage::withUuid(kRain, stack(QStringLiteral("Globals")))->createPlayback();
    m_globals->globals()[0]->playbacks().append(globalPlayback);
    // LOC-BROKEN gives no entry, so index 0 is LOC-FOREST. Its playback is set under a situation,
    // whereas the global entry takes its playback directly into the list.
    m_locations->locals()[0]->setPlayback(QStringLiteral("relaxed"), localPlayback);
    AssetMetadataRepositoriesFacade facade(m_locations, m_sounds, m_globals, m_musics);
    // The music playback was created first and the global one was attached before the local one,
    // so this order can only come from the order of the repositories in the facade.
    EXPECT_EQ(facade.allPlaybacks(),
        (QList<std::shared_ptr<KesaPagePlayback>> { localPlayback, playback, globalPlayback }));
    // Until here both the locations and the music hold an error for LOC-BROKEN, so the two checks
    // below have something to lose.
    facade.resetErrors();
    EXPECT_TRUE(m_locations->assetErrors().empty());
    EXPECT_TRUE(m_musics->assetErrors().empty());
}

TEST_F(AssetMetadataRepositories, AMissingStackGivesFalseTrueOrTheMessage)
{
    load();
    const QList<KesaPageLocation> forest = run(m_locations->getPageLocations({ kForestId }));
    const QList<KesaPageLocation> rain = run(m_globals->getPageLocations({ kRainId }));
    run(m_locations->loadPages(forest));
    run(m_globals->loadPages(rain));
    // Takes the stacks away while the repositories still list their content as loaded; the rest of
    // the test shows how each operation treats that state.
    KesaEngine::instance()->playbackStackFactory().destroy(QStringLiteral("locals"));
    KesaEngine::instance()->playbackStackFactory().destroy(QStringLiteral("Globals"));
    tests::drainEvents();

    // Removing the loaded project needs the stack, so the reload reports false and keeps its
    // record: one project is still listed. The globals behave alike with their one page.
    EXPECT_FALSE(run(m_locations->reloadPages({})));
    EXPECT_EQ(m_locations->engineContent().loadedProjects().size(), 1);
    EXPECT_FALSE(run(m_globals->reloadPages({})));
    EXPECT_EQ(m_globals->loadedPages().size(), 1);
    // Loading fails with an exception instead of a false result. Its message joins the stack's
    // name directly to the following text, so the whole string is compared as it stands.
    EXPECT_EQ(settle(m_locations->loadPages(forest))->errorText(),
        QStringLiteral("Exception: localsplaybackStack == null"));
    EXPECT_EQ(settle(m_globals->loadPages(rain))->errorText(),
        QStringLiteral("Exception: GlobalsplaybackStack == null"));
    // Unloading treats a missing stack as success and clears the records, which lets a repository
    // get back to an empty state after its stack is gone.
    EXPECT_TRUE(run(m_locations->unloadPages()));
    EXPECT_TRUE(run(m_globals->unloadPages()));
    EXPECT_TRUE(m_locations->engineContent().loadedProjects().isEmpty());
    EXPECT_TRUE(m_globals->loadedPages().isEmpty());
    // Nothing loaded: nothing to remove.
    EXPECT_TRUE(run(m_sounds->unloadPages()));
    // No music page was loaded in this test either, so this too succeeds without any work.
    EXPECT_TRUE(run(m_musics->unloadPages()));
}

TEST_F(AssetMetadataRepositories, WithoutEngineEveryStackOperationFailsBeforeAnyListChanges)
{
    // load() is not called in this test, so there is no engine; page locations are still found, as
    // they come from the installed content.
    const QList<KesaPageLocation> forest = run(m_locations->getPageLocations({ kForestId }));
    const QList<KesaPageLocation> rain = run(m_globals->getPageLocations({ kRainId }));
    // Wrapping each call in a function that returns its error type lets one loop check them all.
    // The functions capture forest and rain by reference, so both must outlive this vector.
    const std::vector<std::pair<const char*, std::function<QString()>>> operations {
        { "locations load", [&] { return settle(m_locations->loadPages(forest))->errorType(); } },
        { "locations reload", [&] { return settle(m_locations->reloadPages(forest))->errorType(); } },
        { "locations unload", [&] { return settle(m_locations->unloadPages())->errorType(); } },
        { "sounds reload", [&] { return settle(m_sounds->reloadPages(forest))->errorType(); } },
        { "sounds unload", [&] { return settle(m_sounds->unloadPages())->errorType(); } },
        { "globals load", [&] { return settle(m_globals->loadPages(rain))->errorType(); } },
        { "globals reload", [&] { return settle(m_globals->reloadPages(rain))->errorType(); } },
        { "globals unload", [&] { return settle(m_globals->unloadPages())->errorType(); } },
        { "music load", [&] { return settle(m_musics->loadPages(rain))->errorType(); } },
        { "music unload", [&] { return settle(m_musics->unloadPages())->errorType(); } },
    };
    for (const auto& [name, operation] : operations) {
        // This includes the unloads with nothing loaded: with an engine they give true, without
        // one they fail like the rest. The name tells which operation broke the rule.
        EXPECT_EQ(operation(), QStringLiteral("KesaEngineNotCreatedException")) << name;
    }
    EXPECT_TRUE(m_locations->engineContent().loadedPageLocations().isEmpty());
    EXPECT_TRUE(m_globals->loadedPages().isEmpty());
}

TEST_F(AssetMetadataRepositories, TheLocationAndSoundRepositoriesAnnounceTheirTestConnectors)
{
    // The test itself registers nothing; the connectors must be there from the set-up that built
    // the repositories.
    const auto& connectors = SRTestManager::instance().connectors();
    // These stop the test if an id is missing, since at() would otherwise throw.
    ASSERT_TRUE(connectors.contains(TestConnectorId::LocationAssetMetadataRepository));
    ASSERT_TRUE(connectors.contains(TestConnectorId::SoundAssetMetadataRepository));
    // The cast gives null for a connector of another class, so this checks the type behind the id
    // and not only its presence.
    EXPECT_TRUE(std::dynamic_pointer_cast<LocationAssetMetadataRepositoryTestConnector>(
        connectors.at(TestConnectorId::LocationAssetMetadataRepository)));
    EXPECT_TRUE(std::dynamic_pointer_cast<SoundAssetMetadataRepositoryTestConnector>(
        connectors.at(TestConnectorId::SoundAssetMetadataRepository)));
}

} // namespace
} // namespace sonorell::testing
