/*
 * Checks that an update plan is extended with the music that belongs to the locations present
 * after the update, and that music still needed is kept from deletion. The fixture serves a small
 * catalogue, stores a map from locations to music, and builds the service on top of both. Each
 * table row sets up installed, planned and deleted aliases, then compares the filtered deletions
 * and the combined plan by production code. A second test looks closely at one music candidate,
 * its link, the log and the info text.
 */
#include "../asset_metadata/catalogue_fixture.h"

#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/models/local_asset/local_asset.h"
#include "common/models/music_asset/music_asset.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/services/asset_metadata/orrin_asset_query.h"
#include "common/services/download/automated_music_download_service.h"
#include "common/services/download/dev_content_update_info.h"

#include <QUuid>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Without a `variant` the package id is `id` + 100, so MUS_A with id 11 gets 111. MUS_TWIN names
// 111 itself and so ends up with the same package and the same hash, h111. `more` holds extra tags
// for the catalogue entry.
struct Known {
    qint64 id;
    const char* code;
    const char* kind;
    std::optional<qint64> variant = std::nullopt;
    QStringList more = {};
};

// Three locations and the music the map gives them. MUS_TWIN shares MUS_A's package; MUS_OFF is
// inactive; MUS_NONE is not in the catalogue at all.
const QList<Known> kCatalogue = {
    { 1, "LOC_A", "Location" },
    { 2, "LOC_B", "Location" },
    { 3, "LOC_C", "Location" },
    { 11, "MUS_A", "Music" },
    { 12, "MUS_B", "Music" },
    { 13, "MUS_SHARED", "Music" },
    { 14, "MUS_OFF", "Music", std::nullopt, { QStringLiteral("state=activeFalse") } },
    { 15, "MUS_TWIN", "Music", 111 },
};

// The order of the rows matters to the tests: LOC_C lists MUS_SHARED before MUS_B, and the
// expected additions follow that order. Both are also mapped to LOC_B, so they stay needed when
// only one of the two locations goes.
const QList<QPair<const char*, const char*>> kMap = {
    { "LOC_A", "MUS_A" },
    { "LOC_A", "MUS_TWIN" },
    { "LOC_A", "MUS_NONE" },
    { "LOC_A", "MUS_OFF" },
    { "LOC_B", "MUS_B" },
    { "LOC_B", "MUS_SHARED" },
    { "LOC_C", "MUS_SHARED" },
    { "LOC_C", "MUS_B" },
};

class AutomatedMusicDownloadTest : public CatalogueTest {
public:
    // The order of the steps counts: the catalogue has to be served before the metadata is updated
    // from it, and the map rows have to be in the database before the repository refreshes.
    AutomatedMusicDownloadTest()
    {
        Catalogue catalogue;
        for (const Known& known : kCatalogue) {
            CatalogueAlias alias { known.id,
                QStringList { QStringLiteral("aliasProductionCode=") + known.code } + known.more, known.kind,
                known.variant };
            catalogue.add(alias);
        }
        serve(catalogue);
        waitForTask(metadata->updateData());
        std::vector<LocSitMusicMap> rows;
        for (const auto& [location, music] : kMap) {
            rows.emplace_back(QString::fromLatin1(location), QStringLiteral("Calm"),
                QString::fromLatin1(music), 1.0, std::nullopt, QStringLiteral("Name of ") + music);
        }
        waitForTask(mapRows->bulkCreate(rows));
        waitForTask(musicMaps->refresh());
    }

    // The code must be one of `kCatalogue`, because the search result is dereferenced directly.
    // MUS_NONE appears only in the map and cannot be passed here or to the three builders below.
    const Known& known(const QString& code) const
    {
        return *std::find_if(kCatalogue.cbegin(), kCatalogue.cend(),
            [&code](const Known& k) { return code == QLatin1String(k.code); });
    }
    AliasModel model(const QString& code) const
    {
        const Known& k = known(code);
        return AliasModel({ .orrinAliasId = k.id,
            .name = QStringLiteral("Alias %1").arg(k.id),
            .tags = { QStringLiteral("aliasProductionCode=") + code },
            .orrinAssetVariantId = k.variant.value_or(k.id + 100) });
    }
    // Builds an alias as it would be after installation, with a `MusicAsset` for music and a
    // `LocalAsset` for anything else. Every call creates new random UUIDs, so two results for the
    // same code differ, and the tests compare production codes instead of whole aliases.
    Alias installed(const QString& code) const
    {
        const Known& k = known(code);
        const AssetVariantFields fields { UuidValue(QUuid::createUuid().toString(QUuid::WithoutBraces)),
            k.variant.value_or(k.id + 100), QStringLiteral("h%1").arg(k.variant.value_or(k.id + 100)), code,
            code };
        std::shared_ptr<const AssetVariant> variant;
        if (QLatin1String(k.kind) == QLatin1String("Music")) {
            variant = std::make_shared<const MusicAsset>(fields,
                UuidValue(QUuid::createUuid().toString(QUuid::WithoutBraces)), std::nullopt,
                std::vector<Layer> {});
        } else {
            variant = std::make_shared<const LocalAsset>(
                fields, code, std::nullopt, std::vector<LocalSituation> {});
        }
        return Alias(model(code), variant);
    }
    // The variant id, link and hash all come from the same number: LOC_A with id 1 gives 101,
    // AV101 and h101. The hash format matches the one in `installed()`.
    std::shared_ptr<DownloadCandidate> candidate(const QString& code) const
    {
        const qint64 variant = known(code).variant.value_or(known(code).id + 100);
        return std::make_shared<DownloadCandidate>(model(code),
            AssetVariantDownloadLink(variant, QStringLiteral("AV%1").arg(variant),
                QStringLiteral("https://content.production.test/h%1").arg(variant),
                QStringLiteral("h%1").arg(variant)),
            DownloadReason::install, metadata->query());
    }

    // Members are built in the order of declaration, so `service` stays last, after everything
    // passed to it, and `mapRows` stays above `musicMaps`. `mapRows` is kept as a member because
    // the constructor writes the rows through it.
    std::shared_ptr<DevContentUpdateInfo> info = std::make_shared<DevContentUpdateInfo>();
    std::shared_ptr<AliasRepository> aliases
        = std::make_shared<AliasRepository>(DbAliasDataProvider::instance());
    std::shared_ptr<DbLocSitMusicDataProvider> mapRows
        = std::make_shared<DbLocSitMusicDataProvider>(ServiceLocator::instance().get<Db>());
    std::shared_ptr<LocSitMusicRepository> musicMaps = std::make_shared<LocSitMusicRepository>(mapRows);
    AutomatedMusicDownloadService service { metadata, aliases, musicMaps, info };
};

// Keeps the order and any duplicates, so comparing the lists also checks the sequence of the
// candidates.
QStringList codesOf(const DownloadCandidates& candidates)
{
    QStringList codes;
    for (const auto& c : candidates) {
        codes << c->alias().aliasProductionCode();
    }
    return codes;
}

QStringList codesOf(const QList<Alias>& list)
{
    QStringList codes;
    for (const Alias& alias : list) {
        codes << alias.aliasModel().aliasProductionCode();
    }
    return codes;
}

// `installed`, `planned` and `deleted` are the input. `added` is the music expected behind the
// planned candidates, and `stillDeleted` is what should remain of `deleted` once needed music has
// been taken out.
struct MusicCase {
    const char* name;
    QStringList installed;
    QStringList planned;
    QStringList deleted;
    QStringList added;
    QStringList stillDeleted;
};

} // namespace

TEST_F(AutomatedMusicDownloadTest, MusicFollowsTheLocationsAvailableAfterTheUpdate)
{
    // A location counts if it is planned, or installed and not being deleted. In the third row
    // LOC_B goes but LOC_C stays, so both of its music entries are added. In the last row LOC_C
    // still needs MUS_B and MUS_SHARED, so of the three deletions only MUS_A is left, as its
    // location LOC_A is absent.
    const QList<MusicCase> cases = {
        // The inactive and the unknown music are left out; the twin shares its package but is its own
        // candidate.
        { "planned location brings its music", {}, { "LOC_A" }, {}, { "MUS_A", "MUS_TWIN" }, {} },
        { "deleted location brings none", { "LOC_B" }, {}, { "LOC_B" }, {}, { "LOC_B" } },
        { "another location keeps shared music", { "LOC_B", "LOC_C" }, {}, { "LOC_B" },
            { "MUS_SHARED", "MUS_B" }, { "LOC_B" } },
        { "installed music is not added", { "LOC_B", "MUS_B" }, {}, {}, { "MUS_SHARED" }, {} },
        { "planned package is not added", { "LOC_B" }, { "MUS_B" }, {}, { "MUS_SHARED" }, {} },
        { "needed music is never deleted", { "LOC_C", "MUS_B", "MUS_SHARED", "MUS_A" }, {},
            { "MUS_B", "MUS_A", "MUS_SHARED" }, {}, { "MUS_A" } },
    };
    for (const MusicCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share one alias database, so whatever the previous row saved is removed first.
        // Otherwise its locations would count as installed in this row too.
        QStringList stored;
        for (const Alias& alias : waitForTask(aliases->getAllAliases())) {
            stored << alias.aliasModel().aliasProductionCode();
        }
        waitForTask(aliases->bulkDelete(stored));
        for (const QString& code : row.installed) {
            waitForTask(aliases->saveAlias(installed(code)));
        }
        auto plan = std::make_shared<AssetSyncPlan>();
        for (const QString& code : row.planned) {
            plan->downloadCandidates << candidate(code);
            plan->totalBytes += 1024;
        }
        for (const QString& code : row.deleted) {
            plan->aliasesToDelete << installed(code);
        }

        // The filter returns a list of its own. The combined plan made from the same input still
        // carries the full deletion list, as checked further down, so a caller who wants needed
        // music spared has to use this result.
        EXPECT_EQ(codesOf(waitForTask(service.getAssetsToDeleteFiltered(plan))), row.stillDeleted);
        const std::shared_ptr<AssetSyncPlan> combined = waitForTask(service.createCombinedMusicPlan(plan));
        EXPECT_EQ(codesOf(combined->downloadCandidates), row.planned + row.added);
        // Each added music item counts 1024 bytes, like the planned ones. In the first row one
        // location and two music items make 3072.
        EXPECT_EQ(combined->totalBytes, 1024 * (row.planned.size() + row.added.size()));
        EXPECT_EQ(codesOf(combined->aliasesToDelete), row.deleted);
        if (row.added.isEmpty()) {
            // With no music to add, the service hands back the very plan it was given; this
            // compares the pointers, not the contents.
            EXPECT_EQ(combined, plan);
        }
    }
}

TEST_F(AutomatedMusicDownloadTest, AMusicCandidateIsLinkedToTheProductionContentHost)
{
    LogCapture log;
    log.init();
    auto plan = std::make_shared<AssetSyncPlan>();
    // LOC_A maps to four music codes, of which two can be downloaded. The result is LOC_A at index
    // 0, MUS_A at 1 and MUS_TWIN at 2.
    plan->downloadCandidates << candidate(QStringLiteral("LOC_A"));
    const std::shared_ptr<AssetSyncPlan> combined = waitForTask(service.createCombinedMusicPlan(plan));
    ASSERT_EQ(combined->downloadCandidates.size(), 3);
    const auto& music = combined->downloadCandidates.at(1);
    EXPECT_EQ(music->reason(), DownloadReason::install);
    EXPECT_EQ(music->priority(), 0);
    EXPECT_EQ(music->downloadLink().assetVariantId(), 111);
    EXPECT_EQ(music->downloadLink().productionCode(), QStringLiteral("AV111"));
    EXPECT_EQ(music->downloadLink().link(), QStringLiteral("https://content.production.test/h111"));
    EXPECT_EQ(music->downloadLink().hash(), QStringLiteral("h111"));
    // The twin points to the same package as MUS_A but is not merged with it, so the same hash
    // appears in two candidates.
    EXPECT_EQ(combined->downloadCandidates.at(2)->downloadLink().hash(), QStringLiteral("h111"));
    // Each line must be logged exactly once. The music total of 2 items and 2048 bytes leaves out
    // the planned location, although the combined plan has three candidates.
    for (const char* line : { "AliasPC 'MUS_NONE' has no variant", "AliasPC 'MUS_OFF' is inactive",
             "Prepared music download: aliasPC=MUS_A, hash=h111", "Total music plan: 2 items, 2048 bytes",
             "Music plan created: 2 to download", "Local alias to install count: 1",
             "   APC:LOC_A, Name:Alias 1, PC:AV101" }) {
        EXPECT_EQ(log.messagesContaining(QString::fromLatin1(line)).size(), 1) << line;
    }
    EXPECT_TRUE(info->text().contains(QStringLiteral("   - to Download : 2")));
    EXPECT_TRUE(info->text().contains(QStringLiteral("   - to Delete   : 0")));
    EXPECT_TRUE(info->text().contains(QStringLiteral("   - to Install  : 4")));
}
