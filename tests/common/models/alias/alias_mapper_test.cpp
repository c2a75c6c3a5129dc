/*
 * Checks the mapping between an alias in memory and its database record, where the variant sits in
 * one of nine links according to its kind. Most tests map an alias to a record, write it to a
 * temporary database that is closed and reopened, and map it back, so the compared values have
 * really been stored. One helper supplies a variant of each kind. The order of its list matters,
 * because tests pick entries by index and one of them relies on it for precedence.
 */
#include "common/models/alias/alias_mapper.h"
#include "common/persistence/db.h"
#include "support/temp_db.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Type name for reading the raw document. It must be the name under which the records are stored,
// since setLinks() uses the document it finds without a check.
const QString kAliasType = QStringLiteral("AliasSchema");
// Keys of the links in the stored document. setLinks() reports in this order and sees no link that
// is missing here, so a new kind needs an entry in this list too.
const std::vector<std::string> kLinks { "globalAssetVariant", "localAssetVariant", "musicAssetVariant",
    "soundAssetVariant", "presetAssetVariant", "skinAssetVariant", "locSitMusicAssetVariant",
    "configurationAssetVariant", "universeAssetVariant" };

// The alias record and every type it links, as the database opens them.
DbSchemaList aliasLayout()
{
    return mergeSchemaGroups({ { AliasSchema::schema(), UniverseSchema::schema() }, presetDataSchemaConfig(),
        globalAssetSchemaConfig(), localAssetSchemaConfig(), musicAssetSchemaConfig(),
        soundAssetSchemaConfig(), skinAssetSchemaConfig(), { LocSitMusicMapAssetSchema::schema() },
        configurationSchemaConfig() });
}

// The production code is built from the id: "skin" gives "AV-skin". Hash and name are the same for
// all, so they cannot tell two variants apart.
AssetVariantFields fields(const char* id, std::optional<qint64> backendId)
{
    return { .id = UuidValue(QString::fromLatin1(id)),
        .orrinAssetVariantId = backendId,
        .orrinAssetVariantHash = QStringLiteral("hash"),
        .orrinAssetVariantProductionCode = QStringLiteral("AV-") + QString::fromLatin1(id),
        .assetName = QStringLiteral("Asset") };
}

// Passing std::nullopt gives a variant without back-end id, which the mapper stores as private.
std::shared_ptr<const AssetVariant> globalVariant(std::optional<qint64> backendId = 1)
{
    return std::make_shared<const GlobalAsset>(fields("global", backendId), UuidValue(QStringLiteral("p")),
        QStringLiteral("Wind"), std::vector<Layer> {});
}

std::shared_ptr<const AssetVariant> localVariant(std::optional<qint64> backendId = 2)
{
    return std::make_shared<const LocalAsset>(
        fields("local", backendId), QStringLiteral("Forest"), std::nullopt, std::vector<LocalSituation> {});
}

// One variant of each kind, in the order in which the mapper looks at the links.
struct Kind {
    AssetVariantType type;
    const char* typeText;
    // The key from kLinks that must be filled. It cannot be worked out from the type: srmap, for
    // instance, is kept under locSitMusicAssetVariant.
    const char* link;
    std::shared_ptr<const AssetVariant> variant;
};

// Builds new objects on each call. The back-end id is the index plus one, so index 6 is the map
// with id 7 and index 7 the configuration with id 8. Inserting a kind in the middle would shift
// the indexes that the tests below use.
std::vector<Kind> allKinds()
{
    const auto page = UuidValue(QStringLiteral("p"));
    return {
        { AssetVariantType::global, "Global", "globalAssetVariant", globalVariant() },
        { AssetVariantType::local, "Location", "localAssetVariant", localVariant() },
        { AssetVariantType::music, "Music", "musicAssetVariant",
            std::make_shared<const MusicAsset>(
                fields("music", 3), page, std::nullopt, std::vector<Layer> {}) },
        { AssetVariantType::sound, "Sound", "soundAssetVariant",
            std::make_shared<const SoundAsset>(fields("sound", 4), QStringLiteral("Rain"), std::nullopt,
                std::vector<SoundDensityLevel> {}) },
        { AssetVariantType::preset, "Preset", "presetAssetVariant",
            std::make_shared<const PresetData>(PresetData::Fields { .id = UuidValue(QStringLiteral("preset")),
                .assetVariantId = 5,
                .orrinAssetVariantProductionCode = QStringLiteral("AV-preset") }) },
        { AssetVariantType::skin, "Skin", "skinAssetVariant",
            std::make_shared<const SkinAsset>(
                fields("skin", 6), QStringLiteral("Night"), 0.5, std::vector<SkinColors> {}) },
        { AssetVariantType::srmap, "SRMap", "locSitMusicAssetVariant",
            std::make_shared<const LocSitMusicMapAsset>(7, QStringLiteral("hash"), QStringLiteral("AV-map"),
                QStringLiteral("Standard"), QStringLiteral("Map")) },
        { AssetVariantType::srconfig, "SRConfig", "configurationAssetVariant",
            std::make_shared<const ConfigurationAsset>(ConfigurationAsset::defaults().copyWith(
                QStringLiteral("hash"), 8, QStringLiteral("AV-config"))) },
        { AssetVariantType::universe, "Universe", "universeAssetVariant",
            std::make_shared<const Universe>(Universe::Fields { .id = UuidValue(QStringLiteral("universe")),
                .orrinAssetVariantId = 9,
                .productionCode = QStringLiteral("AV-universe"),
                .tagsAsStrings = QStringList { "universe=Orrin" },
                .defaultDisplayName = QStringLiteral("Orrin") }) },
    };
}

// Id 88 and code AV-item belong to none of the variants above, so a value read back shows whether
// it came from the model or from the variant. The package ids 4, 2 are unsorted to show that their
// order is kept, and the text "Asset" is no type text of any kind in allKinds().
AliasModel model(
    bool assetVariantIsPrivate = false, std::optional<QList<qint64>> packageIds = QList<qint64> { 4, 2 })
{
    return AliasModel({ .orrinAliasId = 77,
        .aliasIsPrivate = true,
        .assetVariantIsPrivate = assetVariantIsPrivate,
        .name = QStringLiteral("Item"),
        .comment = QStringLiteral("note"),
        .tags = { "aliasProductionCode=ITEM-1", "universe=Orrin" },
        .orrinAssetVariantId = 88,
        .assetVariantProductionCode = QStringLiteral("AV-item"),
        .packageIds = std::move(packageIds),
        .assetTypeAsString = QStringLiteral("Asset") });
}

// A file with the given records; reopened for reading.
class AliasStore {
public:
    // Closing before the second open makes later reads come from the file and not from objects
    // still held by the first instance. Both opens take the same layout and the same number.
    explicit AliasStore(const std::vector<AliasSchema>& records)
    {
        auto db = Db::open(m_temp.config(aliasLayout(), 13));
        db->write([&] {
            for (const AliasSchema& record : records) {
                db->addOrReplace(record);
            }
        });
        db->close();
        m_db = Db::open(m_temp.config(aliasLayout(), 13));
    }

    Db& db() { return *m_db; }
    // The result is dereferenced without a check, so the code must be that of a stored alias. The
    // default is the one in the tags of model().
    AliasSchema record(const char* code = "ITEM-1")
    {
        return *m_db->find<AliasSchema>(QString::fromLatin1(code));
    }
    // The names of the links that the stored record holds.
    std::vector<std::string> setLinks(const char* code = "ITEM-1")
    {
        // Reads the raw document instead of the mapped record, to see what was written. Each link
        // must be there as a key, with null when it is not set.
        const auto doc = m_db->findDoc(kAliasType, QString::fromLatin1(code));
        std::vector<std::string> set;
        for (const std::string& link : kLinks) {
            if (!doc->at(link).is_null()) {
                set.push_back(link);
            }
        }
        return set;
    }

private:
    // Declared before the database so that it is destroyed after it: members go in reverse order,
    // and the file must outlast the connection.
    TempDb m_temp;
    std::unique_ptr<Db> m_db;
};

} // namespace

TEST(AliasMapperTest, EachKindIsStoredInItsOwnLinkAndComesBackWithItsTypeText)
{
    const AliasMapper mapper;
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(kind.typeText);
        // A new store for each kind, since every alias here has the same code, ITEM-1.
        AliasStore store({ mapper.mapToB(Alias(model(), kind.variant)) });
        // Comparing with a list of one also proves that the other eight links are null.
        EXPECT_EQ(store.setLinks(), std::vector<std::string> { kind.link });

        const Alias read = mapper.mapToA(store.record());
        ASSERT_TRUE(read.assetVariant());
        EXPECT_EQ(read.assetVariant()->getAssetVariantType(), kind.type);
        EXPECT_EQ(read.assetVariant()->orrinAssetVariantProductionCode(),
            kind.variant->orrinAssetVariantProductionCode());
        EXPECT_EQ(read.assetVariant()->orrinAssetVariantId(), kind.variant->orrinAssetVariantId());
        EXPECT_EQ(read.aliasModel().assetTypeAsString(), QString::fromLatin1(kind.typeText));
        // The alias read back has no back-end id, so its kind can come only from the type text,
        // which the mapper set from the link.
        EXPECT_EQ(read.aliasModel().getAssetType(false), kind.type);
    }
}

TEST(AliasMapperTest, StoringKeepsTheAliasFieldsButNotTheBackEndIds)
{
    const AliasMapper mapper;
    AliasStore store({ mapper.mapToB(Alias(model(), localVariant())) });
    const AliasModel read = mapper.mapToA(store.record()).aliasModel();
    EXPECT_EQ(read.aliasProductionCode(), QStringLiteral("ITEM-1"));
    EXPECT_EQ(read.name(), QStringLiteral("Item"));
    EXPECT_EQ(read.comment(), QStringLiteral("note"));
    EXPECT_EQ(read.tags(), QStringList({ "aliasProductionCode=ITEM-1", "universe=Orrin" }));
    EXPECT_EQ(read.tagItemList().toString(), model().tagItemList().toString());
    EXPECT_TRUE(read.aliasIsPrivate());
    // This is the model's own code and not AV-local, the code of the linked variant.
    EXPECT_EQ(read.assetVariantProductionCode(), QStringLiteral("AV-item"));
    EXPECT_EQ(read.packageIds(), (QList<qint64> { 4, 2 }));
    // The model's 77 and 88 are dropped by storing. The variant keeps its own id, as the test
    // above shows.
    EXPECT_FALSE(read.orrinAliasId());
    EXPECT_FALSE(read.orrinAssetVariantId());
    // The variant record lives by itself beside the alias.
    EXPECT_EQ(store.db().count<LocalAssetSchema>(), 1u);
}

// The stored flag is true only for a variant that is present and has no back-end id. In each row
// the model says the opposite of the expected result, so copying the model's flag would fail all
// three.
TEST(AliasMapperTest, VariantPrivacyComesFromTheVariantNotFromTheModel)
{
    struct Case {
        const char* name;
        bool modelSays;
        std::shared_ptr<const AssetVariant> variant;
        bool stored;
    };
    const Case cases[] = {
        { "private variant, model says public", false, globalVariant(std::nullopt), true },
        { "public variant, model says private", true, globalVariant(1), false },
        { "no variant, model says private", true, nullptr, false },
    };
    const AliasMapper mapper;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AliasStore store({ mapper.mapToB(Alias(model(c.modelSays), c.variant)) });
        EXPECT_EQ(store.record().assetVariantIsPrivate(), c.stored);
        EXPECT_EQ(mapper.mapToA(store.record()).aliasModel().assetVariantIsPrivate(), c.stored);
    }
}

TEST(AliasMapperTest, AnAliasWithoutVariantOrPackagesStoresNoLinkAndAnEmptyList)
{
    const AliasMapper mapper;
    AliasStore store({ mapper.mapToB(Alias(model(false, std::nullopt))) });
    EXPECT_TRUE(store.setLinks().empty());
    const Alias read = mapper.mapToA(store.record());
    EXPECT_FALSE(read.assetVariant());
    EXPECT_FALSE(read.aliasModel().assetTypeAsString());
    // A missing package list and an empty one are the same after storing: std::nullopt goes in and
    // an empty list comes out.
    EXPECT_EQ(read.aliasModel().packageIds(), QList<qint64> {});
}

TEST(AliasMapperTest, ARecordWithTwoLinksLoadsTheFirstInTheFixedOrder)
{
    const AliasMapper mapper;
    const std::vector<Kind> kinds = allKinds();
    // Pairs of indexes into allKinds(); the lower one wins whichever is set first.
    const std::pair<std::size_t, std::size_t> pairs[] = { { 0, 1 }, { 3, 4 }, { 6, 8 }, { 7, 8 } };
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(kinds[first].typeText);
        // Starts with the link of the later kind and then adds that of the earlier one. For { 3, 4
        // } the preset link is there first and the sound link follows, and the sound must still
        // win.
        AliasSchema record = mapper.mapToB(Alias(model(), kinds[second].variant));
        const AliasSchema other = mapper.mapToB(Alias(model(), kinds[first].variant));
        // Three of these four calls pass null, because the other record has one link. That does no
        // harm only while the second kind of a pair is none of these four; a pair such as { 0, 3 }
        // would lose its sound link here. A first kind outside the four needs a setter of its own.
        record.setGlobalAssetVariant(other.globalAssetVariant());
        record.setSoundAssetVariant(other.soundAssetVariant());
        record.setLocSitMusicAssetVariant(other.locSitMusicAssetVariant());
        record.setConfigurationAssetVariant(other.configurationAssetVariant());
        AliasStore store({ record });
        // Makes sure that both links were really stored, as otherwise the check of the order would
        // prove nothing.
        EXPECT_EQ(store.setLinks().size(), 2u);
        const Alias read = mapper.mapToA(store.record());
        EXPECT_EQ(read.assetVariant()->getAssetVariantType(), kinds[first].type);
        EXPECT_EQ(read.aliasModel().assetTypeAsString(), QString::fromLatin1(kinds[first].typeText));
    }
}

TEST(AliasMapperTest, TheMapVariantGoesWithItsAlias)
{
    const AliasMapper mapper;
    // Copies the entry out of a temporary list; the shared pointer in the copy keeps the variant
    // alive.
    const Kind map = allKinds()[6];
    AliasStore store({ mapper.mapToB(Alias(model(), map.variant)) });
    // Changes to the database run inside write(), so the result of the deletion is checked in
    // there as well.
    store.db().write([&] { EXPECT_TRUE(store.db().deleteByKey<AliasSchema>(QStringLiteral("ITEM-1"))); });
    EXPECT_EQ(store.db().count<AliasSchema>(), 0u);
    // Stored again without variant, the alias does not find its old map.
    store.db().write([&] { store.db().add(mapper.mapToB(Alias(model()))); });
    EXPECT_FALSE(store.record().locSitMusicAssetVariant());
}

TEST(AliasMapperTest, TheBrowserMapShowsEachLinkByItsShortFormAndLeavesTheConfigurationOut)
{
    const AliasMapper mapper;
    // One record gets three links taken from three aliases. It is never stored, because toMap()
    // works on the record in memory.
    AliasSchema record = mapper.mapToB(Alias(model(), localVariant()));
    record.setConfigurationAssetVariant(
        mapper.mapToB(Alias(model(), allKinds()[7].variant)).configurationAssetVariant());
    record.setLocSitMusicAssetVariant(
        mapper.mapToB(Alias(model(), allKinds()[6].variant)).locSitMusicAssetVariant());
    // The configuration link is set but its key does not appear at all, while an unset link
    // appears as null. The local variant is shown by its id, the map by back-end id, code and
    // names. The variant counts as public because the local one has back-end id 2.
    EXPECT_EQ(formatMap(record.toMap()).toStdString(),
        "{aliasProductionCode: ITEM-1, aliasIsPrivate: true, name: Item, comment: note, "
        "tags: [aliasProductionCode=ITEM-1, universe=Orrin], assetVariantProductionCode: AV-item, "
        "assetVariantIsPrivate: false, packageIds: [4, 2], globalAssetVariant: null, localAssetVariant: {id: "
        "local}, "
        "musicAssetVariant: null, soundAssetVariant: null, presetAssetVariant: null, skinAssetVariant: null, "
        "locSitMusicAssetVariant: {orrinAssetVariantId: 7, productionCode: AV-map, variantName: Standard, "
        "assetName: Map}, universeAssetVariant: null}");
}
