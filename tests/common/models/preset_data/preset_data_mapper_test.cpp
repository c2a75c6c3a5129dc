/*
 * Tests the mapping between PresetData and its stored record, mostly by a full trip: mapToB makes
 * a record, the fixture writes it to a temporary encrypted database, and mapToA turns the record
 * read back into a preset. The tests also cover what the record form lets through or refuses and
 * which defaults it fills in. Where a test needs data that the mapper itself would not write, it
 * changes the record after mapping or writes a document directly.
 */
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/preset_data/preset_data_mapper.h"
#include "common/persistence/db.h"
#include "preset_fixture.h"
#include "support/temp_db.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

class PresetDataRecordTest : public ::testing::Test {
protected:
    PresetDataRecordTest()
        : db(Db::open(temp.config(presetDataSchemaConfig())))
    {
    }

    void store(const PresetDataSchema& record)
    {
        db->write([&] { db->addOrReplace(record); });
    }
    // Gives back a copy. The id must belong to a record already stored, as the result of find is
    // dereferenced at once.
    PresetDataSchema stored(const QString& id) { return *db->find<PresetDataSchema>(id); }

    // Must stay declared before db: the constructor opens db from temp, and members are destroyed
    // in reverse order, so the database goes before temp does.
    TempDb temp;
    std::unique_ptr<Db> db;
    PresetDataMapper mapper;
};

QStringList names(const DbSchemaList& schemas)
{
    QStringList result;
    for (const DbSchemaRef& schema : schemas) {
        result << schema->name();
    }
    return result;
}

} // namespace

TEST_F(PresetDataRecordTest, APresetComesBackFromTheEncryptedFileWithEveryValue)
{
    for (const PresetData& preset : { fullPreset(), PresetData::empty(QStringLiteral("Sea")) }) {
        const QString id = preset.uuid().uuid();
        store(mapper.mapToB(preset));
        const PresetData read = mapper.mapToA(stored(id));

        // Checked one by one because the comparisons further down do not see them all: equality
        // leaves out the locsit panel name and the tags, and the document text leaves out
        // assetVariantId.
        EXPECT_EQ(read.aliasProductionCode(), preset.aliasProductionCode());
        EXPECT_EQ(read.assetVariantId(), preset.assetVariantId());
        EXPECT_EQ(read.orrinAssetVariantHash(), preset.orrinAssetVariantHash());
        EXPECT_EQ(read.locsitPanelName(), preset.locsitPanelName());
        EXPECT_EQ(read.tags().asKeyValueList(), preset.tags().asKeyValueList());
        ASSERT_EQ(read.scenes().size(), preset.scenes().size());
        for (std::size_t i = 0; i < read.scenes().size(); ++i) {
            // The store keeps the instant to the microsecond, in UTC.
            EXPECT_EQ(read.scenes()[i]->updatedTime(), preset.scenes()[i]->updatedTime().toUtc());
        }
        // Everything a document holds, scenes and specials included, is the same; the objects are new.
        EXPECT_EQ(read.copyWith({ .scenes = preset.scenes(), .situationMapping = preset.situationMapping() }),
            preset);
        // The store gives times back in UTC, so the original's times are turned to UTC before the
        // texts are compared. On a host two hours ahead of UTC, 08:00:00.000007 without a Z
        // becomes 06:00:00.000007Z.
        Json written = preset.toJson();
        for (Json& scene : written["scenes"]) {
            scene["updatedTime"]
                = MicroDateTime::parse(QString::fromStdString(scene["updatedTime"].get<std::string>()))
                      .toUtc()
                      .toIso8601String()
                      .toStdString();
        }
        EXPECT_EQ(jsonText(read.toJson()), jsonText(written));
        if (!preset.scenes().empty()) {
            EXPECT_NE(read.scenes().front(), preset.scenes().front());
        }
    }
    EXPECT_EQ(db->count<PresetDataSchema>(), 2U);
    // Harbour is the display name of the full preset and would show up in the file's bytes if they
    // were stored as plain text.
    EXPECT_FALSE(temp.rawBytes().contains("Harbour"));
}

TEST_F(PresetDataRecordTest, StoredTextsAreTakenLeniently)
{
    PresetDataSchema record = mapper.mapToB(fullPreset());
    // The record keeps its id in capitals and is looked up with them; the mapper lowers the id
    // when it makes the preset. The special type is matched without regard to case, though the
    // JSON reader refuses WinCombat, and mapping back writes it as winCombat.
    record.setId(QStringLiteral("5B0C9A10-ABCD-p"));
    record.scenes().front().setId(QStringLiteral("6F1E2D3C-AAAA"));
    record.special().front().setType(QStringLiteral("WINCOMBAT"));
    store(record);

    const PresetData read = mapper.mapToA(stored(QStringLiteral("5B0C9A10-ABCD-p")));
    EXPECT_EQ(read.uuid().uuid(), QStringLiteral("5b0c9a10-abcd-p"));
    EXPECT_EQ(read.scenes().front()->id().uuid(), QStringLiteral("6f1e2d3c-aaaa"));
    EXPECT_EQ(read.specials().front()->type(), SpecialType::winCombat);
    EXPECT_EQ(mapper.mapToB(read).special().front().type(), QStringLiteral("winCombat"));
}

TEST_F(PresetDataRecordTest, BrokenRecordsFailTheMapping)
{
    PresetDataSchema unknownSpecial = mapper.mapToB(fullPreset());
    unknownSpecial.special().back().setType(QStringLiteral("drawCombat"));
    EXPECT_THROW(mapper.mapToA(unknownSpecial), ArgumentError);

    PresetDataSchema sceneWithoutParameters = mapper.mapToB(fullPreset());
    sceneWithoutParameters.scenes().back().setParameters(std::nullopt);
    // The store accepts a scene without parameters; the mapper is what refuses it, when the record
    // is read back.
    store(sceneWithoutParameters);
    EXPECT_THROW(mapper.mapToA(stored(sceneWithoutParameters.id())), SRException);
}

TEST_F(PresetDataRecordTest, MappedObjectsShareNothingWithTheRecord)
{
    PresetDataSchema record = mapper.mapToB(fullPreset());
    // The preset is mapped before the record is changed. If the lists were shared, the appended
    // G-2 and the 0.9 would show up in the preset.
    const PresetData mapped = mapper.mapToA(record);
    record.scenes().front().parameters()->globalsProductionCodes().append(QStringLiteral("G-2"));
    record.scenes().front().parameters()->trianglePosition()[0] = 0.9;
    EXPECT_EQ(mapped.scenes().front()->parameters().globalsProductionCodes(),
        QStringList { QStringLiteral("G-1") });
    EXPECT_EQ(mapped.scenes().front()->parameters().trianglePosition()[0], 0.5);
}

TEST_F(PresetDataRecordTest, ARecordCreatedWithoutTheDefaultedValuesTakesTheDefaults)
{
    // Writes a document with nothing but an id directly, since a record from mapToB would already
    // have its values filled in from a preset. The defaults must therefore come from reading the
    // record.
    db->write([&] { db->addDoc(QStringLiteral("PresetDataSchema"), Json { { "id", "bare" } }); });
    const PresetData read = mapper.mapToA(stored(QStringLiteral("bare")));
    EXPECT_EQ(read.defaultLocalButtonInt(), 0);
    EXPECT_EQ(read.soundPanelName(), QStringLiteral("Sounds"));
    EXPECT_EQ(read.locsitPanelName(), QStringLiteral("Locations"));
    EXPECT_EQ(read.defaultSituation(), QStringLiteral("relaxed"));
    EXPECT_EQ(read.defaultDisplayName(), QStringLiteral("My Preset"));
    EXPECT_TRUE(read.locals().empty() && read.scenes().empty() && read.specials().empty());
}

TEST_F(PresetDataRecordTest, PresetsAreFoundByTheirVariantProductionCode)
{
    store(mapper.mapToB(fullPreset()));
    store(mapper.mapToB(PresetData::empty(QStringLiteral("Sea"))));
    const auto found = db->query<PresetDataSchema>(
        DbQuery::equals(QStringLiteral("orrinAssetVariantProductionCode"), QStringLiteral("PRE-1-V")));
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found.front().defaultDisplayName(), QStringLiteral("Harbour"));
}

TEST(PresetDataSchema, DeclaresTheGroupInOrderAndMapsForTheBrowser)
{
    EXPECT_EQ(names(presetDataSchemaConfig()),
        (QStringList { QStringLiteral("PresetDataSchema"), QStringLiteral("LocalConfigSchema"),
            QStringLiteral("GlobalConfigSchema"), QStringLiteral("SoundConfigSchema"),
            QStringLiteral("SceneConfigSchema"), QStringLiteral("ParametersSchema"),
            QStringLiteral("SpecialConfigSchema"), QStringLiteral("SituationMappingConfigSchema") }));

    PresetDataSchema record = PresetDataMapper().mapToB(fullPreset());
    QStringList keys;
    for (const auto& [key, value] : record.toMap()) {
        keys << key;
    }
    EXPECT_EQ(keys.join(QLatin1Char(',')),
        QStringLiteral(
            "id,aliasProductionCode,assetVariantId,orrinAssetVariantHash,orrinAssetVariantProductionCode,"
            "defaultLocal,soundPanelName,locsitPanelName,defaultSituation,defaultDisplayName,"
            "skinAliasProductionCode,tags,locals,globals,sounds,scenes,special,situationMapping"));
    EXPECT_EQ(record.toMap2(), (OrderedTextMap { { QStringLiteral("id"), record.id() } }));

    // Without parameters the map still has the key, with a null value, so the positions stay
    // fixed.
    record.scenes().front().setParameters(std::nullopt);
    const OrderedTextMap scene = record.scenes().front().toMap();
    QStringList sceneKeys;
    for (const auto& [key, value] : scene) {
        sceneKeys << key;
    }
    EXPECT_EQ(sceneKeys.join(QLatin1Char(',')), QStringLiteral("id,name,listPosition,updateTime,parameters"));
    // Position 3 is updateTime in the key order checked above. QDateTime holds milliseconds, so
    // .123456 comes out as .123.
    EXPECT_EQ(scene.at(3).second.toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 123), Qt::UTC));
    EXPECT_TRUE(scene.at(4).second.isNull());
}
