/*
 * Checks how private and public map entries are merged into one list in which a single variant
 * fills each pair of location and situation. Test data comes from entry(), goes through the
 * fixture's merge(), and is judged by the music codes that come back or by the lines in the
 * captured log. The steps of a test share two things: the switch for private assets, which merge()
 * sets before each run, and the log capture. Log lines are compared as full text, so spacing and
 * punctuation count.
 */
#include "common/constants/app_switches.h"
#include "common/models/locsit_music_map/locsit_music_map_merger.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The music code names the entry, so results compare by their music codes.
LocSitMusicMap entry(const char* music, std::int64_t priority, const char* variant,
    const char* location = "L1", const char* situation = "relaxed")
{
    // Distance is fixed and both alias names stay empty, so the entries of a test differ in pair,
    // music code, priority and variant alone.
    return LocSitMusicMap(location, situation, music, 1.0, std::nullopt, std::nullopt, priority, variant);
}

QStringList musicCodes(const QList<LocSitMusicMap>& entries)
{
    QStringList codes;
    for (const LocSitMusicMap& e : entries) {
        codes << e.musicAliasProductionCode();
    }
    return codes;
}

class LocSitMusicMapMergerTest : public ::testing::Test {
protected:
    // merge() leaves the switch as its last call set it, so it is put back to off here; otherwise
    // the next test would start with it on.
    void TearDown() override { appSwitches().preferPrivateAssets = false; }

    // The merger takes no argument for the switch, so it has to be set before the merge runs.
    QList<LocSitMusicMap> merge(const QList<LocSitMusicMap>& privateEntries,
        const QList<LocSitMusicMap>& publicEntries, bool preferPrivate = true)
    {
        appSwitches().preferPrivateAssets = preferPrivate;
        return LocSitMusicMapMerger().merge(privateEntries, publicEntries);
    }
    QStringList replacedLines() const
    {
        return log.messagesContaining(QStringLiteral("SRMap entry replaced"));
    }

    // GoogleTest builds the fixture anew for each test, but within one test the lines of
    // successive merges add up here.
    InitialisedLogCapture log;
};

} // namespace

TEST_F(LocSitMusicMapMergerTest, OneMapFileWinsEachPair)
{
    struct Case {
        const char* name;
        QList<LocSitMusicMap> privateEntries;
        QList<LocSitMusicMap> publicEntries;
        bool preferPrivate;
        QStringList kept;
    };
    // Priority picks a variant, and all of its entries for the pair stay: with B at 5 and C at 7,
    // both C1 and C2 are kept. With A and B both at 7, A wins by name although B comes first, and
    // A1 and A2 keep their input order.
    const Case cases[] = {
        { "higher priority", {}, { entry("B1", 5, "B"), entry("C1", 7, "C"), entry("C2", 7, "C") }, true,
            { "C1", "C2" } },
        { "equal priorities: first variant name", {},
            { entry("B1", 7, "B"), entry("A1", 7, "A"), entry("B2", 7, "B"), entry("A2", 7, "A") }, true,
            { "A1", "A2" } },
        // Character-code order: upper case before lower case.
        { "code-unit order", {}, { entry("b", 1, "b"), entry("Z", 1, "Z") }, true, { "Z" } },
        { "private group over a higher public one", { entry("P1", -99, "P") }, { entry("X1", 10, "X") }, true,
            { "P1" } },
        { "private entries ignored with the switch off", { entry("P1", -99, "P") }, { entry("X1", 10, "X") },
            false, { "X1" } },
        { "a single entry stays", {}, { entry("X1", 1, "X") }, true, { "X1" } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(musicCodes(merge(c.privateEntries, c.publicEntries, c.preferPrivate)), c.kept) << c.name;
    }
}

TEST_F(LocSitMusicMapMergerTest, KeepsPublicPairsInOrderThenPrivateOnlyPairsAndLogsTheCounts)
{
    const QList<LocSitMusicMap> publicEntries = { entry("A", 1, "pub", "L2"), entry("B", 1, "pub", "L1"),
        entry("C", 1, "pub", "L2", "action"), entry("D", 1, "pub", "L2") };
    const QList<LocSitMusicMap> privateEntries
        = { entry("P", -99, "priv", "L9"), entry("Q", -99, "priv", "L1") };
    // L2-relaxed gives A and D, L1-relaxed gives Q in place of B, L2-action gives C, and the
    // private pair L9-relaxed adds P at the end. D moves up beside A because entries are grouped
    // by pair, in order of first appearance.
    EXPECT_EQ(musicCodes(merge(privateEntries, publicEntries)), (QStringList { "A", "D", "Q", "C", "P" }));
    // The list is cut from the heading to the end of the log, so a line after the totals would
    // fail too. The final count is of entries, not pairs: L2-relaxed keeps two.
    EXPECT_EQ(log.messages().mid(log.messages().indexOf(QStringLiteral("[Installer] Merged srmap entries."))),
        (QStringList { "[Installer] Merged srmap entries.",
            "[Installer]   Public entries from all srmap files : 4",
            "[Installer]   Private entries (local installs)    : 2",
            "[Installer]   Sorted by LocSit combination        : 4",
            "[Installer]   Final merged entries                : 5" }));
}

TEST_F(LocSitMusicMapMergerTest, IgnoredPrivateEntriesAreLoggedAndCountedAsNone)
{
    merge({ entry("P", -99, "priv") }, { entry("X", 10, "pub") }, false);
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Prefer Private Assets")),
        QStringList { "[Installer] Prefer Private Assets is off - ignoring 1 private srmap entries" });
    // The notice counts what was ignored (1), while the summary counts what took part and so shows
    // 0.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Private entries")),
        QStringList { "[Installer]   Private entries (local installs)    : 0" });
}

TEST_F(LocSitMusicMapMergerTest, ReplacedEntriesAreLoggedOnlyInDeveloperMode)
{
    const QList<LocSitMusicMap> privateEntries = { entry("P", -99, "priv") };
    const QList<LocSitMusicMap> publicEntries
        = { entry("B", 7, "B"), entry("A", 7, "A"), entry("C", 5, "C"), entry("S", 1, "solo", "L2") };
    merge(privateEntries, publicEntries);
    EXPECT_TRUE(replacedLines().isEmpty());

    log.setDeveloperMode(true);
    merge(privateEntries, publicEntries);
    merge({}, publicEntries);
    // Both merges in developer mode are in the same capture, hence two lines in call order. The
    // lone S on L2 displaces nothing and gets no line.
    EXPECT_EQ(replacedLines(),
        (QStringList {
            "[Installer] SRMap entry replaced for [L1-relaxed] -> kept: priv, replaced: [B (prio=7), "
            "A (prio=7), C (prio=5)]",
            "[Installer] SRMap entry replaced for [L1-relaxed] -> kept: A, replaced: [B (prio=7), "
            "C (prio=5)]" }));
}

TEST_F(LocSitMusicMapMergerTest, EntriesWithoutVariantNameAreLoggedAsUnknownAndNull)
{
    log.setDeveloperMode(true);
    const QList<LocSitMusicMap> publicEntries
        = { LocSitMusicMap("L1", "relaxed", "X", 1.0, std::nullopt, std::nullopt, 2, std::nullopt),
              LocSitMusicMap("L1", "relaxed", "Y", 1.0, std::nullopt, std::nullopt, 1, std::nullopt) };
    EXPECT_EQ(musicCodes(merge({}, publicEntries)), QStringList { "X" });
    // The two missing names are written differently in one line: the kept variant as unknown, the
    // replaced one as null.
    EXPECT_EQ(replacedLines(),
        QStringList { "[Installer] SRMap entry replaced for [L1-relaxed] -> kept: unknown, replaced: [null "
                      "(prio=1)]" });
}
