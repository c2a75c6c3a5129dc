/*
 * Checks the map asset as a value, as a part stored inside another record, and as text for the
 * browser. MapOwnerSchema is a small owner record made for the test, because the asset is embedded
 * and needs a parent to be stored in. The two constants, one with id and hash and one without, run
 * through the tests, so both the filled and the empty form pass the mapper in each direction.
 */
#include "common/models/locsit_music_map_asset/locsit_music_map_asset_mapper.h"
#include "common/persistence/db.h"
#include "common/persistence/db_doc.h"
#include "support/temp_db.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Map assets live only inside their owner, as in the alias record.
struct MapOwnerSchema {
    QString id;
    std::optional<LocSitMusicMapAssetSchema> map;

    static DbSchemaRef schema()
    {
        static const DbSchemaRef s
            = std::make_shared<const DbObjectSchema>(QStringLiteral("MapOwnerSchema"), DbObjectKind::topLevel,
                std::vector<DbProperty> { db::primaryKey(QStringLiteral("id")),
                    db::object(QStringLiteral("map"), QStringLiteral("LocSitMusicMapAssetSchema")) });
        return s;
    }
    nlohmann::ordered_json toDoc() const
    {
        // An owner without a map writes an explicit null rather than leaving the key out, since
        // fromDoc() uses at(), which throws on a missing key.
        return { { "id", dbdoc::of(id) }, { "map", map ? map->toDoc() : nlohmann::ordered_json(nullptr) } };
    }
    static MapOwnerSchema fromDoc(const nlohmann::ordered_json& doc)
    {
        const auto& map = doc.at("map");
        return { dbdoc::text(doc, "id"),
            map.is_null() ? std::nullopt : std::optional(LocSitMusicMapAssetSchema::fromDoc(map)) };
    }
};

const LocSitMusicMapAsset kPublicMap(42, QStringLiteral("abc"), QStringLiteral("MAP-1"),
    QStringLiteral("Standard"), QStringLiteral("Standard"));
const LocSitMusicMapAsset kPrivateMap(
    std::nullopt, std::nullopt, QStringLiteral("MAP-2"), QStringLiteral("Mine"), QStringLiteral("Mine"));

} // namespace

TEST(LocSitMusicMapAssetTest, CopyWithMarksTheHashDirtyAndKeepsTheRest)
{
    // A call without arguments still changes something: the hash abc becomes dirty while the other
    // four values stay.
    const LocSitMusicMapAsset copy = kPublicMap.copyWith();
    EXPECT_EQ(copy.orrinAssetVariantHash(), QStringLiteral("dirty"));
    EXPECT_EQ(copy,
        LocSitMusicMapAsset(42, QStringLiteral("dirty"), QStringLiteral("MAP-1"), QStringLiteral("Standard"),
            QStringLiteral("Standard")));
    // The mark is set even where there was no hash before, and the source object keeps its own
    // hash.
    EXPECT_EQ(kPrivateMap.copyWith().orrinAssetVariantHash(), QStringLiteral("dirty"));
    EXPECT_EQ(kPublicMap.orrinAssetVariantHash(), QStringLiteral("abc"));

    // Read through the base class, the general id is empty; the 42 belongs to a separate field.
    const AssetVariant& variant = kPublicMap;
    EXPECT_EQ(variant.getAssetVariantType(), AssetVariantType::srmap);
    EXPECT_EQ(variant.orrinAssetVariantProductionCode(), QStringLiteral("MAP-1"));
    EXPECT_FALSE(variant.id().has_value());
}

TEST(LocSitMusicMapAssetTest, IsStoredEmbeddedInItsOwner)
{
    TempDb temp;
    // Both schemas are registered because the owner's property refers to the embedded one by name.
    auto db = Db::open(temp.config({ MapOwnerSchema::schema(), LocSitMusicMapAssetSchema::schema() }));
    const LocSitMusicMapAssetMapper mapper;
    db->write([&] {
        db->add(MapOwnerSchema { QStringLiteral("public"), mapper.mapToB(kPublicMap) });
        db->add(MapOwnerSchema { QStringLiteral("private"), mapper.mapToB(kPrivateMap) });
    });
    // The star applies to the owner's optional map, not to the result of find(), so the owner has
    // to be stored with a map.
    EXPECT_EQ(mapper.mapToA(*db->find<MapOwnerSchema>(QStringLiteral("public"))->map), kPublicMap);
    EXPECT_EQ(mapper.mapToA(*db->find<MapOwnerSchema>(QStringLiteral("private"))->map), kPrivateMap);
    EXPECT_TRUE(LocSitMusicMapAssetSchema::schema()->isEmbedded());
}

TEST(LocSitMusicMapAssetTest, MapsForTheBrowser)
{
    const LocSitMusicMapAssetMapper mapper;
    EXPECT_EQ(formatMap(mapper.mapToB(kPublicMap).toMap()),
        QStringLiteral("{orrinAssetVariantId: 42, orrinAssetVariantHash: abc, productionCode: MAP-1, "
                       "variantName: Standard, assetName: Standard}"));
    // The second text form leaves out the hash altogether, whereas a missing id stays in as null.
    EXPECT_EQ(formatMap(mapper.mapToB(kPrivateMap).toMap2()),
        QStringLiteral(
            "{orrinAssetVariantId: null, productionCode: MAP-2, variantName: Mine, assetName: Mine}"));
}
