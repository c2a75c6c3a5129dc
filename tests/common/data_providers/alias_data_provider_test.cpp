/*
 * Runs the alias provider against a temporary database and checks what its listings, lookups,
 * stores and deletes return, log and leave behind. Test data takes two ways in: aliases built from
 * models go through the provider, while records that no model could produce are written straight
 * to the database. An alias without a variant counts as unlinked, and a record whose variant
 * cannot be mapped counts as unreadable; the listings treat these two cases differently. The last
 * test puts the map asset provider on top of the alias provider. Expected lists are compared in
 * order, so the order in which a test creates its aliases matters.
 */
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/local_asset/db_local_asset_data_provider.h"
#include "common/data_providers/locsit_music_map/locsit_music_map_asset_data_provider.h"
#include "common/persistence/db.h"
#include "core/startup/db_startup.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"
#include "support/registered_temp_db.h"
#include "utils/service_locator/service_locator.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

AliasModel model(const QString& code)
{
    // The production code travels as a tag, and codes() later reads it back from the model. The
    // name is built from the same code because the log lines about unlinked aliases show both.
    return AliasModel({ .name = QStringLiteral("Name ") + code,
        .tags = { QStringLiteral("aliasProductionCode=") + code, QStringLiteral("universe=Orrin") } });
}

// Variants made with the default all share backend id 1 and differ by id and by the text built
// from it.
AssetVariantFields fields(const QString& id, std::optional<qint64> backendId = 1)
{
    return { UuidValue(id), backendId, QStringLiteral("hash"), QStringLiteral("AV-") + id,
        QStringLiteral("Asset") };
}

std::shared_ptr<const AssetVariant> location(const QString& id)
{
    // Empty situations and layers are enough for a record that can be mapped back; the unreadable
    // records further down fail through the content of such lists.
    return std::make_shared<const LocalAsset>(
        fields(id), QStringLiteral("Forest"), std::nullopt, std::vector<LocalSituation> {});
}

std::shared_ptr<const AssetVariant> music(const QString& id)
{
    return std::make_shared<const MusicAsset>(fields(id), UuidValue(id), std::nullopt, std::vector<Layer> {});
}

// A map asset takes no UUID here: backend id and production code identify it. The variant name
// lets a test tell two assets with the same identity apart.
std::shared_ptr<const LocSitMusicMapAsset> mapAsset(std::optional<qint64> backendId, const QString& code,
    const QString& variantName = QStringLiteral("Standard"))
{
    return std::make_shared<const LocSitMusicMapAsset>(
        backendId, QStringLiteral("hash"), code, variantName, QStringLiteral("Map"));
}

// One variant of each kind that has a link of its own or the embedded map, with the kind.
std::vector<std::pair<AssetVariantType, std::shared_ptr<const AssetVariant>>> variantOfEachKind()
{
    // Tests create aliases in this order and compare unfiltered listings with it. Each kind
    // appears once, so its display name can serve as a unique alias code.
    return {
        { AssetVariantType::global,
            std::make_shared<const GlobalAsset>(fields(QStringLiteral("g")), UuidValue(QStringLiteral("p")),
                QStringLiteral("Wind"), std::vector<Layer> {}) },
        { AssetVariantType::local, location(QStringLiteral("l")) },
        { AssetVariantType::music, music(QStringLiteral("m")) },
        { AssetVariantType::sound,
            std::make_shared<const SoundAsset>(fields(QStringLiteral("s")), QStringLiteral("Rain"),
                std::nullopt, std::vector<SoundDensityLevel> {}) },
        { AssetVariantType::preset,
            std::make_shared<const PresetData>(
                PresetData::Fields { .id = UuidValue(QStringLiteral("preset")), .assetVariantId = 5 }) },
        { AssetVariantType::skin,
            std::make_shared<const SkinAsset>(
                fields(QStringLiteral("k")), QStringLiteral("Night"), 0.5, std::vector<SkinColors> {}) },
        { AssetVariantType::srmap, mapAsset(7, QStringLiteral("AV-map")) },
        { AssetVariantType::srconfig,
            std::make_shared<const ConfigurationAsset>(ConfigurationAsset::defaults().copyWith(
                QStringLiteral("hash"), 8, QStringLiteral("AV-config"))) },
        { AssetVariantType::universe,
            std::make_shared<const Universe>(Universe::Fields { .id = UuidValue(QStringLiteral("universe")),
                .orrinAssetVariantId = 9,
                .tagsAsStrings = QStringList { "universe=Orrin" },
                .defaultDisplayName = QStringLiteral("Orrin") }) },
    };
}

QStringList codes(const std::vector<Alias>& aliases)
{
    // Keeps order and duplicates, so comparing the result also checks the sorting and that nothing
    // is listed twice.
    QStringList result;
    for (const Alias& alias : aliases) {
        result << alias.aliasModel().aliasProductionCode();
    }
    return result;
}

class AliasDataProviderTest : public ::testing::Test {
protected:
    void create(const QString& code, std::shared_ptr<const AssetVariant> variant = nullptr)
    {
        // Without a variant this stores an unlinked alias. Waiting for the task ensures that the
        // record is stored before the next step, which makes the stored order predictable.
        waitForTask(provider->create(Alias(model(code), std::move(variant))));
    }
    QStringList storedCodes()
    {
        // The meta value does not filter by kind, so unlinked aliases are included, in stored
        // order.
        return codes(waitForTask(provider->getAllLinkedAliases(AssetVariantType::meta)));
    }

    // Members are built from top to bottom and destroyed in reverse. The temporary database must
    // therefore stay first: the handle below is taken from it, and the provider is fetched once it
    // is registered.
    RegisteredTempDb registered { DbStartup::latestSchemaList() };
    InitialisedLogCapture log;
    std::shared_ptr<Db> db = registered.db();
    std::shared_ptr<DbAliasDataProvider> provider = DbAliasDataProvider::instance();
};

TEST_F(AliasDataProviderTest, ListAllSortsLinkedAliasesByCodeUnitsAndLogsTheUnlinkedOnesInOneLine)
{
    // Linked and unlinked aliases alternate, and the codes are not created in sorted order, so the
    // result cannot come out right by accident.
    create(QStringLiteral("b2"), location(QStringLiteral("v1")));
    create(QStringLiteral("u1"));
    create(QStringLiteral("A1"), location(QStringLiteral("v2")));
    create(QStringLiteral("u2"));
    create(QStringLiteral("a1"), music(QStringLiteral("v3")));

    // By code units 'A' (0x41) comes before 'a' (0x61), and that before 'b' (0x62).
    EXPECT_EQ(codes(waitForTask(provider->listAll())), (QStringList { "A1", "a1", "b2" }));
    // The unlinked aliases are gathered into a single message, in stored order, rather than logged
    // one by one.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Asset variant")),
        QStringList { QStringLiteral("[AliasService] Asset variant(s) is/are null: \n   Alias: u1, Name u1"
                                     "\n   Alias: u2, Name u2") });
    // This prefix differs from the "A W: " that a skipped unreadable record gets in the kind
    // listings.
    EXPECT_EQ(log.lines().filter(QStringLiteral("Asset variant")).front().left(5), QStringLiteral("A E: "));
    EXPECT_EQ(codes(provider->getUnlinkedAliases()), (QStringList { "u1", "u2" }));
}

TEST_F(AliasDataProviderTest, ListAllStillLogsTheUnlinkedAliasesFoundBeforeAFailingRecord)
{
    create(QStringLiteral("u1"));
    // A stored sound whose density names none cannot be mapped.
    AliasSchema broken(
        { .aliasProductionCode = QStringLiteral("bad"), .tags = { "aliasProductionCode=bad" } });
    broken.setSoundAssetVariant(SoundAssetSchema(QStringLiteral("s"), 1, std::nullopt, std::nullopt,
        QStringLiteral("Asset"), QStringLiteral("Rain"), std::nullopt,
        { SoundDensityLevelSchema(QStringLiteral("loud"), QStringLiteral("p")) }));
    // Written through the database because the provider takes mapped models, and this record has
    // none. It lands between u1 and u2, so the listing meets it after the one and before the
    // other.
    db->write([&] { db->addOrReplace(broken); });
    create(QStringLiteral("u2"));

    // Here one unreadable record fails the whole listing, whereas the listings by kind skip it.
    EXPECT_THROW(waitForTask(provider->listAll()), DbSchemaException);
    // The missing u2 shows that reading stopped at the bad record, while what had been collected
    // until then was still logged.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Asset variant")),
        QStringList {
            QStringLiteral("[AliasService] Asset variant(s) is/are null: \n   Alias: u1, Name u1") });
}

TEST_F(AliasDataProviderTest, KindListingsSkipAnUnreadableRecordNameItOnceAndLeaveItStored)
{
    // A layer without formula cannot be mapped, nor can a sound density that names none.
    const std::vector<LayerSchema> noFormula { LayerSchema(0.5, 0) };
    // Three of the functions hold noFormula by reference, so it has to outlive their calls in the
    // loop below.
    const std::vector<std::pair<AssetVariantType, std::function<void(AliasSchema&)>>> broken {
        { AssetVariantType::sound,
            [](AliasSchema& record) {
                record.setSoundAssetVariant(SoundAssetSchema(QStringLiteral("bs"), 1, std::nullopt,
                    std::nullopt, QStringLiteral("Asset"), QStringLiteral("Rain"), std::nullopt,
                    { SoundDensityLevelSchema(QStringLiteral("loud"), QStringLiteral("p")) }));
            } },
        { AssetVariantType::local,
            [&](AliasSchema& record) {
                record.setLocalAssetVariant(LocalAssetSchema(QStringLiteral("bl"), 1, std::nullopt,
                    std::nullopt, QStringLiteral("Asset"), QStringLiteral("Forest"), std::nullopt,
                    { LocalSituationSchema(QStringLiteral("relaxed"), QStringLiteral("p"), noFormula) }));
            } },
        { AssetVariantType::music,
            [&](AliasSchema& record) {
                record.setMusicAssetVariant(MusicAssetSchema(QStringLiteral("bm"), 1, std::nullopt,
                    std::nullopt, QStringLiteral("p"), QStringLiteral("Asset"), std::nullopt, noFormula));
            } },
        { AssetVariantType::global,
            [&](AliasSchema& record) {
                record.setGlobalAssetVariant(
                    GlobalAssetSchema(QStringLiteral("bg"), 1, std::nullopt, std::nullopt,
                        QStringLiteral("p"), QStringLiteral("Asset"), QStringLiteral("Wind"), noFormula));
            } },
    };
    // Gives access by kind, since the broken records cover four kinds in an order of their own.
    std::map<AssetVariantType, std::shared_ptr<const AssetVariant>> good;
    for (const auto& [type, variant] : variantOfEachKind()) {
        good[type] = variant;
    }
    for (const auto& [type, link] : broken) {
        const QString kind = AssetVariantTypes::displayName(type);
        create(QStringLiteral("good-") + kind, good.at(type));
        AliasSchema record({ .aliasProductionCode = QStringLiteral("bad-") + kind,
            .tags = { QStringLiteral("aliasProductionCode=bad-") + kind } });
        // Attaches the variant that cannot be mapped; up to here the record is a plain unlinked
        // alias.
        link(record);
        db->write([&] { db->addOrReplace(record); });
    }

    // The second round repeats every listing. With four bad records, a warning at each listing
    // would give at least eight lines instead of the four expected below.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [type, link] : broken) {
            const QString kind = AssetVariantTypes::displayName(type);
            EXPECT_EQ(codes(waitForTask(provider->getAllLinkedAliases(type))),
                QStringList { QStringLiteral("good-") + kind })
                << kind.toStdString();
        }
    }
    // Eight records are stored. The unfiltered listing also leaves out the four unreadable ones
    // and does not fail on them.
    EXPECT_EQ(storedCodes().size(), 4);
    // An unreadable variant is not the same as none: the skipped aliases must not be reported as
    // unlinked.
    EXPECT_TRUE(provider->getUnlinkedAliases().empty());

    const QStringList warnings = log.lines().filter(QStringLiteral("unreadable alias record"));
    // Also protects the front() call at the end, which needs a non-empty list.
    ASSERT_EQ(warnings.size(), 4) << warnings.join(QLatin1Char('\n')).toStdString();
    for (const auto& [type, link] : broken) {
        const QString code = QStringLiteral("bad-") + AssetVariantTypes::displayName(type);
        // The colon after the code makes the match cover the whole code, not just the beginning of
        // a longer one.
        EXPECT_EQ(warnings.filter(QStringLiteral("record ") + code + QLatin1Char(':')).size(), 1)
            << code.toStdString();
        // Skipping a record must not delete it, so its document is still found under its key.
        EXPECT_TRUE(db->findDoc(QStringLiteral("AliasSchema"), DbValue(code))) << code.toStdString();
    }
    EXPECT_EQ(warnings.front().left(5), QStringLiteral("A W: "));
}

TEST_F(AliasDataProviderTest, LinkedAliasesOfAKindAreThoseWithItsVariantAndEveryAliasForTheOtherValues)
{
    QStringList all;
    for (const auto& [type, variant] : variantOfEachKind()) {
        const QString code = AssetVariantTypes::displayName(type);
        create(code, variant);
        all << code;
    }
    // Has no variant, so it must be absent from each listing by kind and present in the unfiltered
    // ones.
    create(QStringLiteral("unlinked"));
    all << QStringLiteral("unlinked");

    for (const auto& [type, variant] : variantOfEachKind()) {
        EXPECT_EQ(codes(waitForTask(provider->getAllLinkedAliases(type))),
            QStringList { AssetVariantTypes::displayName(type) })
            << enumText(type).toStdString();
    }
    // These values stand for no single kind of variant. They give every alias in stored order, the
    // unlinked one included.
    for (const AssetVariantType type : { AssetVariantType::unknown, AssetVariantType::meta,
             AssetVariantType::BEGIN_META_SUB_TYPES, AssetVariantType::END_META_SUB_TYPES }) {
        EXPECT_EQ(codes(waitForTask(provider->getAllLinkedAliases(type))), all)
            << enumText(type).toStdString();
    }
}

TEST_F(AliasDataProviderTest, TheProductionCodesAreThoseOfListAllAndTheUnlinkedAreLoggedTheSame)
{
    for (const auto& [type, variant] : variantOfEachKind()) {
        create(AssetVariantTypes::displayName(type), variant);
    }
    create(QStringLiteral("u1"));
    // Its variant record goes: the alias is left without variant.
    create(QStringLiteral("gone"), location(QStringLiteral("v-gone")));
    // Removes the variant record alone. The alias record stays, and from now on it must be treated
    // like u1, which was created without a variant.
    db->write([&] { db->deleteDocByKey(LocalAssetSchema::schema()->name(), QStringLiteral("v-gone")); });

    const QStringList listed = codes(waitForTask(provider->listAll()));
    QStringList found = waitForTask(provider->listAllProductionCodes());
    // listAll sorts its result and this listing need not, so the codes are sorted by code units
    // before the two are compared.
    found.sort();
    EXPECT_EQ(found, listed);
    // Nine kinds give nine codes; u1 and gone are in neither list.
    EXPECT_EQ(listed.size(), static_cast<qsizetype>(variantOfEachKind().size()));
    // One line from each.
    const QStringList unlinked = log.messagesContaining(QStringLiteral("Asset variant"));
    // One line comes from listAll and one from listAllProductionCodes. The assertion has to stop
    // the test on another count, since both entries are indexed next.
    ASSERT_EQ(unlinked.size(), 2);
    EXPECT_EQ(unlinked.at(1), unlinked.at(0));
    EXPECT_TRUE(unlinked.at(0).contains(QStringLiteral("Alias: u1")));
    EXPECT_TRUE(unlinked.at(0).contains(QStringLiteral("Alias: gone")));
}

TEST_F(AliasDataProviderTest, StoresReplaceByCodeAndDeletesLeaveTheVariantRecords)
{
    create(QStringLiteral("A"), location(QStringLiteral("v1")));
    create(QStringLiteral("B"), location(QStringLiteral("v2")));
    create(QStringLiteral("C"));
    // The first argument has no effect: the code inside the model decides which record is
    // replaced. Otherwise "ignored" would show up among the stored codes or A would keep its
    // location.
    waitForTask(provider->update(
        QStringLiteral("ignored"), Alias(model(QStringLiteral("A")), music(QStringLiteral("v3")))));
    const std::optional<Alias> a = waitForTask(provider->read(QStringLiteral("A")));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->assetVariant()->getAssetVariantType(), AssetVariantType::music);
    // The replaced alias keeps its place and is not added a second time.
    EXPECT_EQ(storedCodes(), (QStringList { "A", "B", "C" }));

    // An unknown code does not stop the others from being deleted, and an empty list is accepted
    // as well.
    waitForTask(provider->bulkDelete({ QStringLiteral("B"), QStringLiteral("missing") }));
    waitForTask(provider->bulkDelete({}));
    waitForTask(provider->deleteAlias(QStringLiteral("C")));
    waitForTask(provider->deleteAlias(QStringLiteral("missing")));
    EXPECT_EQ(storedCodes(), QStringList { "A" });
    EXPECT_FALSE(waitForTask(provider->read(QStringLiteral("B"))));
    // The location v1 lost its alias through the update and v2 through the delete, yet both
    // records remain. Removing or relinking an alias does not clean up its variant.
    EXPECT_EQ(waitForTask(DbLocalAssetDataProvider(db).getAllLocalAssets()).size(), 2u);
}

TEST_F(AliasDataProviderTest, ResolvingAnEmptyCodeDoesNotReadTheDatabase)
{
    create(QStringLiteral("A"), location(QStringLiteral("v1")));
    EXPECT_EQ(codes({ *waitForTask(provider->resolveAlias(QStringLiteral("A"))) }), QStringList { "A" });
    // Codes are matched by exact case, so "a" does not find "A".
    EXPECT_FALSE(waitForTask(provider->resolveAlias(QStringLiteral("a"))));
    // A closed database fails every read.
    db->close();
    // The empty code is answered with nothing before any read. The next line proves the point: the
    // same closed database makes a real lookup throw.
    EXPECT_FALSE(waitForTask(provider->resolveAlias(QString())));
    EXPECT_ANY_THROW(waitForTask(provider->resolveAlias(QStringLiteral("A"))));
}

TEST_F(AliasDataProviderTest, InstalledMusicCodesComeOnceEachInStoredOrder)
{
    // The code comes from the tags, so two records may give the same one.
    create(QStringLiteral("M2"), music(QStringLiteral("v1")));
    create(QStringLiteral("L1"), location(QStringLiteral("v2")));
    create(QStringLiteral("M1"), music(QStringLiteral("v3")));
    // The record key is M2-copy but the tag says M2, so both records exist side by side and report
    // the same code.
    AliasSchema copy(
        { .aliasProductionCode = QStringLiteral("M2-copy"), .tags = { "aliasProductionCode=M2" } });
    copy.setMusicAssetVariant(MusicAssetSchema(
        QStringLiteral("v4"), 4, std::nullopt, std::nullopt, QStringLiteral("p"), QStringLiteral("Asset")));
    db->write([&] { db->addOrReplace(copy); });

    // L1 is left out as a location, and the repeated M2 is dropped at its second appearance. M2
    // comes before M1 because the order is that of storage, not of the alphabet.
    EXPECT_EQ(waitForTask(provider->getInstalledMusicAliasProductionCodes()), (QStringList { "M2", "M1" }));
}

TEST_F(AliasDataProviderTest, TheMapAssetProviderPrefersAssetsOfThisRunOverStoredAliases)
{
    // The alias code differs from the asset's own code on purpose: the lookups below go by MAP-1,
    // the code of the asset, not by map-stored.
    create(QStringLiteral("map-stored"), mapAsset(7, QStringLiteral("MAP-1"), QStringLiteral("stored")));
    create(QStringLiteral("map-other"), mapAsset(8, QStringLiteral("MAP-2"), QStringLiteral("stored")));
    create(QStringLiteral("loc"), location(QStringLiteral("v1")));
    LocSitMusicMapAssetDataProvider maps({}, provider);
    // Same backend id and code as the stored asset, so only the variant name shows which of the
    // two a lookup returned.
    waitForTask(maps.storeLocSitMusicMapAsset(*mapAsset(7, QStringLiteral("MAP-1"), QStringLiteral("run"))));
    waitForTask(maps.storeLocSitMusicMapAsset(*mapAsset(9, QString(), QStringLiteral("run"))));

    const auto byCode = [&](const QString& code) { return waitForTask(maps.getByProductionCode(code)); };
    const auto byId = [&](qint64 id) { return waitForTask(maps.getByOrrinAssetVariantId(id)); };
    EXPECT_EQ(byCode(QStringLiteral("MAP-1"))->variantName(), QStringLiteral("run"));
    EXPECT_EQ(byId(7)->variantName(), QStringLiteral("run"));
    // Nothing of this run matches MAP-2 or id 8, so these two lookups fall back to the stored
    // aliases.
    EXPECT_EQ(byCode(QStringLiteral("MAP-2"))->variantName(), QStringLiteral("stored"));
    EXPECT_EQ(byId(8)->productionCode(), QStringLiteral("MAP-2"));
    EXPECT_FALSE(byCode(QStringLiteral("map-1")));
    // Id 1 does exist in the database, but on the location. The search by id must consider map
    // assets alone.
    EXPECT_FALSE(byId(1));
    // Even though an asset of this run has an empty code.
    EXPECT_FALSE(byCode(QString()));
}

} // namespace
