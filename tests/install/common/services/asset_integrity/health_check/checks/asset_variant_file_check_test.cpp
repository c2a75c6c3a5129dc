/*
 * Runs the asset variant file check on a real database and content folder and compares its
 * findings for each variant. The main test installs a table of records and folders, runs the check
 * once over them, and then sorts the lines of the notes back to the rows by UUID. Two further
 * tests cover problems of the linked records, which come before the file findings, and the point
 * at which a long run first yields to the event loop. Records and files must be in place before
 * the check starts.
 */
#include "install/common/services/asset_integrity/health_check/checks/db_integrity_checks_fixture.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using V = InstalledVariants;
using K = AssetVariantType;

// The table fills these fields by position, so their order is part of its meaning; a new field
// belongs at the end, with a default.
struct FileRow {
    const char* what;
    QString code;
    K kind;
    QString uuid;
    // Without a value the variant is private: its folder lies below "private/" and the findings
    // print "AVID:private".
    std::optional<qint64> backendId;
    // Name and size of each entry of the variant's folder ("name/" a folder); none: no folder.
    std::optional<QList<std::pair<QString, qint64>>> files;
    // What the check says about the variant, "<folder>" standing for its folder's path.
    QStringList expected;
    // A variant record that no alias uses.
    bool withoutAlias = false;
};

class AssetVariantFileCheckTest : public DbIntegrityChecksTest {
protected:
    // Returns nothing because FAIL and ASSERT leave the function with a plain return. They end the
    // setup of this row, not the test.
    void installRow(const FileRow& row)
    {
        const QString& code = row.code;
        // Alias "L2" gets the production code "PC-L2", which is how the findings name it.
        const QString pc = QStringLiteral("PC-") + code;
        switch (row.kind) {
        case K::local:
            // Creates the record through the repository and so without an alias. The flag is
            // honoured for locations alone; the other kinds always go through install().
            if (row.withoutAlias) {
                waitForTask(parts.locals->create(row.uuid, V::local(row.uuid, row.backendId, pc)));
            } else {
                install(code, V::local(row.uuid, row.backendId, pc));
            }
            break;
        case K::sound:
            install(code, V::sound(row.uuid, row.backendId, pc));
            break;
        case K::music:
            install(code, V::music(row.uuid, row.backendId, pc));
            break;
        case K::global:
            install(code, V::global(row.uuid, row.backendId, pc));
            break;
        case K::skin:
            install(code, V::skin(row.uuid, row.backendId, pc));
            break;
        default:
            FAIL() << "no such kind in the table";
        }
        // No list means no folder, whereas an empty list would still create an empty one.
        if (!row.files) {
            return;
        }
        // For a private variant this gives "private/<uuid>", otherwise just the UUID. The expected
        // paths further down are built by the same rule and must change with it.
        const QString folder = (row.backendId ? QString() : QStringLiteral("private/")) + row.uuid;
        ASSERT_TRUE(QDir().mkpath(parts.contentPath() + QLatin1Char('/') + folder));
        for (const auto& [name, size] : *row.files) {
            // A trailing slash asks for a folder, and the size is then ignored.
            if (name.endsWith(QLatin1Char('/'))) {
                ASSERT_TRUE(
                    QDir().mkpath(parts.contentPath() + QLatin1Char('/') + folder + QLatin1Char('/') + name));
            } else {
                writeFile(folder + QLatin1Char('/') + name, size);
            }
        }
    }
};

TEST_F(AssetVariantFileCheckTest, CountsTheFilesOfEachFolderAndTheirSizes)
{
    const QString outside = QStringLiteral("../x");
    // A folder beside the content folder that would pass, were it listed.
    ASSERT_TRUE(QDir().mkpath(parts.outsidePath() + QStringLiteral("/x")));
    // One model and one bank satisfy the check for a global. If the check followed "../x" out of
    // the content folder, the row G2 would have no finding instead of the missing folder it
    // expects.
    for (const char* name : { "x.kesamodel", "x.kesabank" }) {
        QFile file(parts.outsidePath() + QStringLiteral("/x/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
    }
    const QList<std::pair<QString, qint64>> modelAndBank { { "forest.kesamodel", 9 },
        { "forest.kesabank", 9 } };
    // Returns a new list each time and leaves modelAndBank as it is, so the rows do not affect
    // each other.
    const auto with = [&](QList<std::pair<QString, qint64>> more) { return modelAndBank + more; };

    // In the order the check takes the kinds: location, sound, music, global, skin.
    const std::vector<FileRow> rows {
        { "location with one model, bank and mp3", "L1", K::local, assetUuid(1, 1), 11,
            with({ { "rain.mp3", 5 } }), {} },
        { "two mp3 files, one empty: no size test", "L2", K::local, assetUuid(1, 2), 12,
            with({ { "a.mp3", 5 }, { "b.mp3", 0 } }),
            { "Too much occurrences. Expected at most:1, Found:2. Asset: AVID:12, PC:PC-L2, UUID:"
                + assetUuid(1, 2) } },
        { "empty bank", "L3", K::local, assetUuid(1, 3), 13,
            { { { "forest.kesamodel", 9 }, { "forest.kesabank", 0 }, { "rain.mp3", 5 } } },
            { "File has zero size: <folder>/forest.kesabank, Asset: AVID:13, PC:PC-L3, UUID:"
                + assetUuid(1, 3) } },
        { "private location below \"private\"", "L4", K::local, assetUuid(1, 4) + "-p", std::nullopt,
            modelAndBank,
            { "Too few occurrences. Expected at least:1, Found:0. Asset: AVID:private, PC:PC-L4, UUID:"
                + assetUuid(1, 4) + "-p" } },
        { "record without alias", "L5", K::local, assetUuid(1, 5), 15, std::nullopt,
            { "Asset folder does not exist. Asset: AVID:15, PC:PC-L5, UUID:" + assetUuid(1, 5) }, true },
        { "model with an upper-case extension", "S1", K::sound, assetUuid(2, 1), 21,
            { { { "sword.KESAMODEL", 9 }, { "sword.kesabank", 9 }, { "sword.mp3", 9 } } },
            { "Too few occurrences. Expected at least:1, Found:0. Asset: AVID:21, PC:PC-S1, UUID:"
                + assetUuid(2, 1) } },
        { "no folder", "S2", K::sound, assetUuid(2, 2), 22, std::nullopt,
            { "Asset folder does not exist. Asset: AVID:22, PC:PC-S2, UUID:" + assetUuid(2, 2) } },
        { "two findings, one alias", "S3", K::sound, assetUuid(2, 3), 23,
            { { { "sword.kesabank", 9 }, { "a.mp3", 9 }, { "b.mp3", 9 } } },
            { "Too few occurrences. Expected at least:1, Found:0. Asset: AVID:23, PC:PC-S3, UUID:"
                    + assetUuid(2, 3),
                "Too much occurrences. Expected at most:1, Found:2. Asset: AVID:23, PC:PC-S3, UUID:"
                    + assetUuid(2, 3) } },
        { "music needs no mp3", "M1", K::music, assetUuid(3, 1), 31, modelAndBank, {} },
        { "a copy with a further extension", "G1", K::global, assetUuid(4, 1), 41,
            { { { "wind.kesamodel", 9 }, { "wind.kesamodel.bak", 9 }, { "bank.kesabank", 9 } } },
            { "Too much occurrences. Expected at most:1, Found:2. Asset: AVID:41, PC:PC-G1, UUID:"
                + assetUuid(4, 1) } },
        { "UUID leading out of the content folder", "G2", K::global, outside, 42, std::nullopt,
            { "Asset folder does not exist. Asset: AVID:42, PC:PC-G2, UUID:../x" } },
        { "a folder entry matches too", "G3", K::global, assetUuid(4, 3), 43,
            with({ { "old.kesabank/", 0 } }),
            { "Too much occurrences. Expected at most:1, Found:2. Asset: AVID:43, PC:PC-G3, UUID:"
                + assetUuid(4, 3) } },
        { "skin with its background", "K1", K::skin, assetUuid(5, 1), 51, { { { "background.png", 9 } } },
            {} },
        { "built-in skin", "K2", K::skin, QStringLiteral("bb9b0ee8-c9b5-4f60-8240-760b2d0e2cf6"), 52,
            std::nullopt, {} },
    };
    // The whole table is installed first, because a single run has to cover all kinds and group
    // their findings.
    for (const FileRow& row : rows) {
        installRow(row);
    }

    const auto result = run<SRDBIntegrityCheckAssetVariantIntegrity>();

    // A note holds one finding per line for its kind, so the notes are split before the lines can
    // be assigned to rows.
    QStringList lines;
    for (const QString& note : notes(*result)) {
        lines << note.split(QLatin1Char('\n'));
    }
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.what);
        QStringList expected;
        // Takes a copy, since replace() changes the string in place and the table is const. For L3
        // the placeholder becomes the content path, a slash and the UUID.
        for (QString line : row.expected) {
            expected << line.replace(QStringLiteral("<folder>"),
                parts.contentPath() + QLatin1Char('/')
                    + (row.backendId ? QString() : QStringLiteral("private/")) + row.uuid);
        }
        // Rows without expected findings must match no line at all. Comparing lists also fixes the
        // order: for S3, the missing model comes before the surplus mp3.
        EXPECT_EQ(lines.filter(QStringLiteral("UUID:") + row.uuid), expected);
    }
    // One problem per kind with findings, in the check's order, with the aliases of its variants.
    EXPECT_EQ(result->state(), SRIHealthCheckResultState::failed);
    // Locations, sounds and globals have findings; music and skins have none and so add no
    // problem. The size must be right before the loop indexes the expected aliases.
    ASSERT_EQ(result->problems().size(), 3);
    // L5 has a finding but is missing here, as no alias uses its record. S3 has two findings and
    // is still named once.
    const QList<QStringList> aliasesPerProblem { { "L2", "L3", "L4" }, { "S1", "S2", "S3" },
        { "G1", "G2", "G3" } };
    for (qsizetype i = 0; i < result->problems().size(); ++i) {
        const auto& problem = *result->problems()[i];
        EXPECT_EQ(problem.id(), SRHealthProblemId::assetVariantFileProblem);
        EXPECT_TRUE(problem.fixProblem());
        EXPECT_EQ(aliasCodes(problem), aliasesPerProblem[i]);
    }
}

TEST_F(AssetVariantFileCheckTest, ChecksTheLinkedRecordsBeforeTheFolders)
{
    // Null UUID and null production code: each raises a problem of its own, ahead of the one for
    // the missing folder.
    install(QStringLiteral("L1"), V::local(QString(), 11, QString()));

    const auto result = run<SRDBIntegrityCheckAssetVariantIntegrity>();

    EXPECT_EQ(problemIds(*result),
        (QList<SRHealthProblemId> { SRHealthProblemId::aliasesWithAssetVariantUuidIsNull,
            SRHealthProblemId::orrinAssetVariantProductionCodeNotSet,
            SRHealthProblemId::assetVariantFileProblem }));
    // The finding is still written when code and UUID are null; both places are simply left blank.
    EXPECT_EQ(
        notes(*result).last(), QStringLiteral("Asset folder does not exist. Asset: AVID:11, PC:, UUID:"));
}

TEST_F(AssetVariantFileCheckTest, GivesTheEventLoopATurnBeforeEveryTwentyFifthVariant)
{
    // Hands back the manager along with the task, so that it stays alive while a suspended check
    // still needs it.
    const auto startCheck = [&] {
        auto single = std::make_shared<SRHealthCheckManager>();
        single->registerCheck(std::make_shared<SRDBIntegrityCheckAssetVariantIntegrity>(dataProvider));
        return std::pair { single, single->check(databaseInput()) };
    };
    // Records without alias or folder are enough, since each of them is visited and gives one
    // finding.
    for (int i = 1; i <= 24; ++i) {
        waitForTask(
            parts.locals->create(assetUuid(1, i), V::local(assetUuid(1, i), i, QStringLiteral("PC"))));
    }
    auto [first, withoutTurn] = startCheck();
    // With 24 variants the check runs to its end inside the call, so the task is ready without the
    // event loop having turned.
    EXPECT_TRUE(withoutTurn.isReady());

    waitForTask(parts.locals->create(assetUuid(1, 25), V::local(assetUuid(1, 25), 25, QStringLiteral("PC"))));
    auto [second, withTurn] = startCheck();
    // The 25th variant makes the check suspend, so the task is still open when the call returns.
    // Waiting for it then lets the event loop finish the run.
    EXPECT_FALSE(withTurn.isReady());
    const auto results = waitForTask(std::move(withTurn));
    // All 25 findings stand in the single note for locations, so the pause neither skips a variant
    // nor visits one twice.
    EXPECT_EQ(
        notes(*results->results().at(0)).at(0).count(QStringLiteral("Asset folder does not exist.")), 25);
}

} // namespace
