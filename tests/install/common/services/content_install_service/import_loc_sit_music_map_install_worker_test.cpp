/*
 * Tests the worker for private maps that assign music to a location and situation. Installing a
 * map checks the package, takes over the aliases it names, stores its CSV file and keeps the rows
 * in the worker; finalizeInstall then puts them into the table, but only while preferPrivateAssets
 * is on. The fixture therefore keeps one worker for the whole test, since a second one would not
 * know the rows of the first. Refused maps must leave the public alias and the content folder
 * untouched.
 */
#include "private_install_fixture.h"

#include "common/constants/app_switches.h"
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/services/content_install_service/import_loc_sit_music_map_install_worker.h"
#include "common/services/content_install_service/private_sr_map_reader.h"
#include "support/raised.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using V = InstalledVariants;

// The column order has to match the values that row() returns.
const QStringList kHeader { QStringLiteral("locationAliasProductionCode"), QStringLiteral("situation"),
    QStringLiteral("musicAliasProductionCode"), QStringLiteral("distance") };

// The distance is fixed at 1, as no test here depends on it.
QStringList row(const char* location, const char* situation, const char* music)
{
    return { QLatin1String(location), QLatin1String(situation), QLatin1String(music), QStringLiteral("1") };
}

class ImportMapWorkerTest : public PrivateInstallTest {
protected:
    // The switch is shared by the whole process. Resetting it in the destructor also works when an
    // ASSERT ends a test early, so later tests start with it off.
    ~ImportMapWorkerTest() override { appSwitches().preferPrivateAssets = false; }

    // A private map package taking over these alias codes, the first with a priority tag.
    static PrivateMapPackage map(
        const QString& code, const QStringList& aliasCodes, const QList<QStringList>& rows)
    {
        PrivateMapPackage package { code, QStringLiteral("Own ") + code, {}, {} };
        // The list is still empty when the first alias is built, so only that one gets the tag:
        // for P-MAP and MAP-PUB, P-MAP carries priority 7 and MAP-PUB none.
        for (const QString& alias : aliasCodes) {
            package.aliases << AliasDocument { alias, {}, {},
                package.aliases.isEmpty() ? QStringList { QStringLiteral("srmapPriority=7") }
                                          : QStringList {} };
        }
        // With no rows the package gets no CSV file at all, not one with just a header; the "no
        // csv" row below needs exactly that.
        if (!rows.isEmpty()) {
            package.csvFiles << FixturePackage::Entry { QStringLiteral("map.csv"),
                PrivateMapPackage::csv(QList<QStringList> { kHeader } + rows) };
        }
        return package;
    }
    InstallResult installMap(const PrivateMapPackage& package)
    {
        const UnpackedPrivatePackage unpacked = unpack(package.ready());
        return waitForTask(
            worker.install(nullptr, unpacked.packageName, unpacked.srassetFile, unpacked.subFiles));
    }
    // Gives each entry as location/situation/music, such as "A/relaxed/PUB1", in the order the
    // table returns them. The distance is left out.
    QStringList tableRows()
    {
        QStringList rows;
        for (const LocSitMusicMap& entry : waitForTask(table->getAll())) {
            rows << entry.locationAliasProductionCode() + QLatin1Char('/') + entry.situation()
                    + QLatin1Char('/') + entry.musicAliasProductionCode();
        }
        return rows;
    }

    // Members are built in this order, so the table and the reader must stay above the worker that
    // takes them.
    std::shared_ptr<DbLocSitMusicDataProvider> table = std::make_shared<DbLocSitMusicDataProvider>(parts.db);
    std::shared_ptr<PrivateSRMapReader> reader
        = std::make_shared<PrivateSRMapReader>(parts.repository, parts.files, parts.service);
    ImportLocSitMusicMapInstallWorker worker { table, parts.maps, parts.aliasData, parts.files, guard,
        reader };
};

// Four of the five packages claim MAP-PUB; it must still be stored after each of them has been
// refused.
TEST_F(ImportMapWorkerTest, ARefusedMapLeavesTheAliasesItWouldTakeOver)
{
    // Installed once, before the loop. A row that wrongly removed the alias would make the rows
    // after it fail too.
    install(QStringLiteral("MAP-PUB"), V::map(5, QStringLiteral("SRMAP-STD")));
    // A complete package at this point; its meta block is erased only in the row that uses it. The
    // next two are copies with one field changed.
    PrivateMapPackage noMeta
        = map(QStringLiteral("SRMAP-OWN"), { QStringLiteral("MAP-PUB") }, { row("L", "relaxed", "M") });
    PrivateMapPackage noCode = noMeta;
    noCode.productionCode.clear();
    PrivateMapPackage unsafe = noMeta;
    unsafe.productionCode = QStringLiteral("SRMAP_OWN");
    struct Row {
        const char* what;
        PrivateMapPackage package;
        std::function<void(nlohmann::ordered_json&)> damage;
        QString message;
    };
    // In the "public code reused" row the map claims P-MAP, so the public map stays and its code
    // SRMAP-STD is still in use. In the last row the underscore in SRMAP_OWN is what makes the
    // code unfit as a folder name.
    const std::vector<Row> rows {
        { "no csv", map(QStringLiteral("SRMAP-OWN"), { QStringLiteral("MAP-PUB") }, {}), nullptr,
            QStringLiteral("Exception: Private srmap \"Own SRMAP-OWN\" contains no csv file - the zip is not "
                           "installed") },
        { "no meta block", noMeta, [](nlohmann::ordered_json& srasset) { srasset.erase("meta"); },
            QStringLiteral(
                "Exception: Private srmap \"srmap.srasset\" has no meta block - the zip is not installed") },
        { "no production code", noCode, nullptr,
            QStringLiteral(
                "Exception: Private srmap \"srmap.srasset\" has no meta.productionCode - the zip is not "
                "installed") },
        { "public code reused",
            map(QStringLiteral("SRMAP-STD"), { QStringLiteral("P-MAP") }, { row("L", "relaxed", "M") }),
            nullptr,
            QStringLiteral("reuses the asset production code of the public asset \"Name MAP-PUB\"") },
        { "code unfit for a folder name", unsafe, nullptr, QStringLiteral("SRMAP_OWN") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ReadyPackage ready = row.package.ready();
        if (row.damage) {
            row.damage(ready.srasset);
        }
        const UnpackedPrivatePackage unpacked = unpack(ready);

        const QString raised = raisedText([&] {
            waitForTask(
                worker.install(nullptr, unpacked.packageName, unpacked.srassetFile, unpacked.subFiles));
        });

        EXPECT_TRUE(raised.contains(row.message)) << raised.toStdString();
        EXPECT_TRUE(stored(QStringLiteral("MAP-PUB")));
        // The private folder must not even be created, so the checks have to come before the first
        // write.
        EXPECT_FALSE(parts.exists(QStringLiteral("private")));
    }
}

// The counterpart of the reused code above: here the map also claims MAP-PUB, and once that alias
// is taken over the code SRMAP-STD no longer clashes.
TEST_F(ImportMapWorkerTest, TakingOverThePublicAliasLetsTheMapReuseItsCode)
{
    install(QStringLiteral("MAP-PUB"), V::map(5, QStringLiteral("SRMAP-STD")));
    // The priority tag that map() gives to the first alias is cleared below, so the worker has to
    // fall back to -99. The two rows are the "entries:2" of the log line.
    PrivateMapPackage package
        = map(QStringLiteral("SRMAP-STD"), { QStringLiteral("P-MAP"), QStringLiteral("MAP-PUB") },
            { row("L", "relaxed", "M"), row("L", "action", "N") });
    package.aliases.first().extraTags.clear();

    EXPECT_EQ(installMap(package), InstallResult::installed);

    EXPECT_FALSE(stored(QStringLiteral("MAP-PUB")));
    EXPECT_TRUE(parts.exists(QStringLiteral("private/SRMAP-STD/map.csv")));
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("Private srmap")),
        (QStringList {
            QStringLiteral("[Installer] Private srmap \"Own SRMAP-STD\" has no srmapPriority tag - using "
                           "fallback priority -99"),
            QStringLiteral(
                "[Installer] Private srmap prepared: Own SRMAP-STD (PC:SRMAP-STD, prio:-99, entries:2)") }));
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("Read private srmap. ")).size(), 1);
    const std::optional<LocSitMusicMapAsset> asset
        = waitForTask(parts.maps->getByProductionCode(QStringLiteral("SRMAP-STD")));
    ASSERT_TRUE(asset);
    // No back-end id: the record found under this code is the private map, not the public one that
    // was installed with 5.
    EXPECT_EQ(asset->orrinAssetVariantId(), std::nullopt);
}

// Finalizes three times: with the switch off, with it on, and once more with no new rows.
TEST_F(ImportMapWorkerTest, TheRunReplacesOnlyThePairsPrivateMapsCoverWhenPreferred)
{
    const QStringList before { QStringLiteral("A/relaxed/PUB1"), QStringLiteral("B/relaxed/PUB2"),
        QStringLiteral("C/action/PUB3") };
    waitForTask(table->bulkCreate(
        { LocSitMusicMap(QStringLiteral("A"), QStringLiteral("relaxed"), QStringLiteral("PUB1"), 1),
            LocSitMusicMap(QStringLiteral("B"), QStringLiteral("relaxed"), QStringLiteral("PUB2"), 1),
            LocSitMusicMap(QStringLiteral("C"), QStringLiteral("action"), QStringLiteral("PUB3"), 1) }));
    install(QStringLiteral("MAP-PUB"), V::map(5, QStringLiteral("SRMAP-STD")));
    // Kept to show later that replacing table rows also changes the stored hash of the public map.
    const std::optional<QString> hashBefore
        = waitForTask(aliases->read(QStringLiteral("MAP-PUB")))->assetVariantHash();
    // An earlier private map, stored with its CSV file.
    waitForTask(aliases->create(Alias(
        AliasModel({ .aliasIsPrivate = true,
            .name = QStringLiteral("Older"),
            .tags = { QStringLiteral("aliasProductionCode=P-OLD"), QStringLiteral("srmapPriority=3") } }),
        std::make_shared<const LocSitMusicMapAsset>(V::map(std::nullopt, QStringLiteral("SRMAP-OLD"))))));
    // The folder is named after the map's production code, SRMAP-OLD. Finalizing has to read this
    // file again, as the worker itself never installed that map.
    const QString oldCsv = parts.contentPath() + QStringLiteral("/private/SRMAP-OLD/old.csv");
    QDir().mkpath(QFileInfo(oldCsv).path());
    QFile file(oldCsv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PrivateMapPackage::csv({ kHeader, row("C", "action", "OLD") }));
    // Closed here so that the content is on disk before the worker reads it.
    file.close();

    ASSERT_EQ(installMap(map(
                  QStringLiteral("SRMAP-NEW"), { QStringLiteral("P-NEW") }, { row("A", "relaxed", "NEW") })),
        InstallResult::installed);
    // With the switch off the table must stay as it was, and the reason is logged once.
    waitForTask(worker.finalizeInstall());

    EXPECT_EQ(tableRows(), before);
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("Prefer Private Assets is off")).size(), 1);

    appSwitches().preferPrivateAssets = true;
    // Installed a second time because the first finalizing already used up the rows of SRMAP-NEW.
    ASSERT_EQ(installMap(map(
                  QStringLiteral("SRMAP-NEW"), { QStringLiteral("P-NEW") }, { row("A", "relaxed", "NEW") })),
        InstallResult::installed);
    waitForTask(worker.finalizeInstall());

    // Private maps cover A/relaxed and C/action, so PUB1 and PUB3 give way to NEW and OLD, while
    // B/relaxed is covered by none and keeps PUB2. The two maps share no pair, so their priorities
    // 7 and 3 do not matter here. Replaced rows move behind the one that stayed.
    EXPECT_EQ(tableRows(),
        (QStringList { QStringLiteral("B/relaxed/PUB2"), QStringLiteral("C/action/OLD"),
            QStringLiteral("A/relaxed/NEW") }));
    EXPECT_NE(waitForTask(aliases->read(QStringLiteral("MAP-PUB")))->assetVariantHash(), hashBefore);
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("Marked public srmap dirty")).size(), 1);

    // The run's rows are spent.
    waitForTask(worker.finalizeInstall());
    // Still one message in total, so the third call did not mark the public map again.
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("Marked public srmap dirty")).size(), 1);
}

} // namespace
