// The playlist and the playlist service: stepping with the process-wide recent history, and the
// playlist of a location and situation from map rows and installed aliases on an encrypted database.
#include "common/models/alias/installed_content_fixture.h"
#include "support/log_capture.h"

#include "common/constants/defaults.h"
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/entities/local.h"
#include "common/models/alias/local_alias.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/repositories/situation/situation_repository.h"
#include "common/services/music_playlist/music_playlist_service.h"
#include "test_hooks/sr_test_manager.h"

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

// Runs the playlist service in two ways: stepping through lists held in memory, and building a
// playlist from map rows and installed aliases in a database. The stepping test is a table whose
// operations are words, turned into service calls and answered as text, so that a missing item can
// be compared as "none". History, its length and the playlist length are process-wide values,
// which is why the fixtures reset them before and after a test and the tests set them before
// calling the service.
QString shown(const std::optional<QString>& code)
{
    return code.value_or(QStringLiteral("none"));
}

// One step and what it answers: "next", "previous", "scene X" (true or false), "location X" (the
// current item afterwards).
QString step(MusicPlaylistService& service, const QString& operation)
{
    if (operation == QStringLiteral("next")) {
        return shown(service.next());
    }
    if (operation == QStringLiteral("previous")) {
        return shown(service.previous());
    }
    // Everything after the first space, so "scene C" gives "C".
    const QString argument = operation.section(QLatin1Char(' '), 1);
    if (operation.startsWith(QStringLiteral("scene "))) {
        return service.playSceneMusic(argument) ? QStringLiteral("true") : QStringLiteral("false");
    }
    // Whatever is not one of the operations above ends up here, so a misspelt one would be played
    // as a location. The answer is read from the current item, which may differ from the code
    // asked for.
    service.playMusicForNewLocation(argument);
    return shown(service.current());
}

// Resets on both sides: before, so that values left by another test do not count, and after, so
// that the last case's history does not leak into later tests.
class MusicPlaylist : public ::testing::Test {
protected:
    MusicPlaylist() { resetMusicPlaylistValuesForTesting(); }
    ~MusicPlaylist() override { resetMusicPlaylistValuesForTesting(); }
};

TEST_F(MusicPlaylist, StepsPassOverRecentMusic)
{
    struct Case {
        const char* name;
        QStringList items;
        qint64 historyLength;
        QStringList history;
        QList<QPair<QString, QString>> steps;
        QStringList historyAfter;
        QString currentAfter;
    };
    // In the first case the playlist starts on A, which is not yet in the history. The steps
    // record B, C and A, and the length of 2 then drops B, leaving C and A. In the second case A
    // and B are both recent, so the history is emptied and holds only the B just chosen. For a new
    // location, a recent or unknown code makes the playlist step on from where it stands: from A
    // that gives B, not the item after C.
    const Case cases[] = {
        { "the oldest code is forgotten at the length", { "A", "B", "C" }, 2, {},
            { { "next", "B" }, { "next", "C" }, { "next", "A" } }, { "C", "A" }, "A" },
        { "all recent: the history starts afresh", { "A", "B" }, 3, { "A", "B" }, { { "next", "B" } },
            { "B" }, "B" },
        { "a recent code is passed over", { "A", "B", "C" }, 3, { "B" }, { { "next", "C" } }, { "B", "C" },
            "C" },
        { "back from the start wraps round", { "A", "B", "C" }, 3, {}, { { "previous", "C" } }, {}, "C" },
        { "back retraces a step and forgets its code", { "A", "B", "C" }, 3, { "X" },
            { { "next", "B" }, { "next", "C" }, { "previous", "B" } }, { "X", "B" }, "B" },
        { "a scene's music not in the playlist", { "A", "B", "C" }, 3, {}, { { "scene X", "false" } }, {},
            "A" },
        { "a scene's music", { "A", "B", "C" }, 3, { "C" }, { { "scene C", "true" }, { "previous", "C" } },
            {}, "C" },
        { "a new location's music", { "A", "B", "C" }, 3, {}, { { "location C", "C" } }, { "C" }, "C" },
        { "a new location's recent music gives the next one", { "A", "B", "C" }, 3, { "C" },
            { { "location C", "B" } }, { "C", "B" }, "B" },
        { "an unknown code for a new location", { "A", "B", "C" }, 3, { "Z" }, { { "location Z", "B" } },
            { "Z", "B" }, "B" },
        { "an empty playlist", {}, 3, {}, { { "next", "none" }, { "previous", "none" } }, {}, "none" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reference to the process-wide values themselves, so the check after the steps sees
        // what the service changed. Length and history are both set anew because the cases run in
        // one test and would otherwise inherit from the case before.
        MusicPlaylistValues& values = musicPlaylistValues();
        values.musicHistoryLength = c.historyLength;
        values.musicHistory = c.history;
        // No repositories are passed, since the cases hand over their items directly and nothing
        // is looked up.
        MusicPlaylistService service(nullptr, nullptr);
        // The reset is a task and has to finish before the first step. It must leave the history
        // as it is: "a recent code is passed over" relies on B still being there.
        waitForTask(service.reset(c.items));
        for (const auto& [operation, expected] : c.steps) {
            EXPECT_EQ(step(service, operation), expected) << operation.toStdString();
        }
        EXPECT_EQ(values.musicHistory, c.historyAfter);
        EXPECT_EQ(shown(service.current()), c.currentAfter);
    }
}

TEST_F(MusicPlaylist, ThePlaylistLogsItsSteps)
{
    // Has to exist before the first call on the playlist, or the early messages would be missed.
    InitialisedLogCapture capture(true);
    Playlist<QString> playlist;
    // Called before anything is loaded, to get the message for an empty playlist; the same call at
    // the end finds items and logs the reset instead.
    playlist.resetToStart();
    playlist.load({ "A", "B" });
    playlist.next();
    // An unknown item is only logged. The next call then looks for A and finds it at index 0.
    playlist.setCurrent(QStringLiteral("Z"));
    playlist.setCurrent(QStringLiteral("A"));
    playlist.resetToStart();
    // Compares the whole list, so order counts and an extra message would fail the test. Loading,
    // for one, logs nothing under this tag.
    EXPECT_EQ(capture.messagesContaining(QStringLiteral("[C:Playlist]")),
        (QStringList { "[C:Playlist] resetToStart: No items in playlist to reset.",
            "[C:Playlist] play 1 false", "[C:Playlist] setCurrent: item not found in the playlist",
            "[C:Playlist] setCurrent: new current index is 0",
            "[C:Playlist] resetToStart: Playlist reset to start." }));
}

class MusicPlaylistFromMap : public InstalledContentDbTest {
protected:
    MusicPlaylistFromMap() { resetMusicPlaylistValuesForTesting(); }
    ~MusicPlaylistFromMap() override
    {
        resetMusicPlaylistValuesForTesting();
        SRTestManager::resetForTesting();
    }

    // Builds the location in memory without installing it, so only its code ties it to the map
    // rows. The asset id is the same for any code.
    std::shared_ptr<Local> location(const QString& code)
    {
        const QString id = QStringLiteral("0f000000-0000-4000-8000-000000000001");
        return Local::create(LocalConfig(code, 0),
            LocalAlias::fromAlias(Alias(
                aliasModel(code), std::make_shared<const LocalAsset>(InstalledVariants::local(id, 1)))));
    }

    // Declared before the service because members are initialised in order of declaration and the
    // service's repository takes this provider. Sharing it lets a test write the rows that the
    // service reads.
    std::shared_ptr<DbLocSitMusicDataProvider> m_rows = std::make_shared<DbLocSitMusicDataProvider>(db);
    MusicPlaylistService m_service { std::make_shared<AliasRepository>(aliases),
        std::make_shared<LocSitMusicRepository>(m_rows) };
};

TEST_F(MusicPlaylistFromMap, InstalledMusicInMapOrderCutToThePlaylistLength)
{
    // Nine rows for the pair, two naming music that is not installed; seven remain, five are kept.
    const QStringList mapped { "M-9", "M-X", "M-2", "M-7", "M-Y", "M-1", "M-5", "M-3", "M-8" };
    std::vector<LocSitMusicMap> rows;
    for (int i = 0; i < mapped.size(); ++i) {
        // The two codes left out here still get a map row below, so the service has to pass over
        // rows without installed music.
        if (!mapped[i].startsWith(QStringLiteral("M-X")) && !mapped[i].startsWith(QStringLiteral("M-Y"))) {
            // The index becomes the last digit of the asset id, so it has to stay below 10; here
            // it runs from 0 to 8.
            install(mapped[i],
                InstalledVariants::music(QStringLiteral("0d000000-0000-4000-8000-00000000001%1").arg(i), i));
        }
        rows.emplace_back(QStringLiteral("L-1"), QStringLiteral("relaxed"), mapped[i], 1.0);
    }
    rows.emplace_back(QStringLiteral("L-1"), QStringLiteral("combat"), QStringLiteral("M-4"), 1.0);
    rows.emplace_back(QStringLiteral("L-2"), QStringLiteral("relaxed"), QStringLiteral("M-6"), 1.0);
    // The rows have to be written before the playlist is asked for.
    waitForTask(m_rows->bulkCreate(rows));
    // Set when the service already exists, so the length has to be read at the call and not at
    // construction.
    musicPlaylistValues().playlistLength = 5;

    // Static so that the reference taken from it below stays valid.
    static const SituationRepository situations;
    const auto& relaxed = *situations.situationWithId(QStringLiteral("relaxed"));
    // Without M-X and M-Y the rows give M-9, M-2, M-7, M-1, M-5, M-3 and M-8, and the first five
    // stay. Cutting before leaving out the missing ones would give only M-9, M-2 and M-7. The
    // codes are not in sorted order, so sorting them would fail too.
    EXPECT_EQ(
        waitForTask(m_service.getPlaylistMusicAliasProductionCodes(location(QStringLiteral("L-1")), relaxed)),
        (QStringList { "M-9", "M-2", "M-7", "M-1", "M-5" }));
    // A location without rows gives an empty list, not a failure.
    EXPECT_TRUE(
        waitForTask(m_service.getPlaylistMusicAliasProductionCodes(location(QStringLiteral("L-3")), relaxed))
            .isEmpty());
}

} // namespace
} // namespace sonorell::tests
