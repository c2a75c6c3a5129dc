/*
 * Checks how layers are declared, mapped and stored inside an owning object. LayerMapper converts
 * between Layer and LayerSchema, giving the nested formula the same stored form as FormulaMapper
 * does. Since a layer is embedded and has no primary key, the database test writes it through a
 * small owner type and finds it again by the owner's id. Raw documents that leave properties out
 * show which values the declared defaults fill in.
 */
#include "common/models/layer/layer_mapper.h"
#include "common/persistence/db.h"
#include "common/persistence/db_doc.h"
#include "support/raised.h"
#include "support/temp_db.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// A stand-in owner: layers exist only inside the layer list of an asset.
struct LayerOwnerSchema {
    QString id;
    std::vector<LayerSchema> layers;

    static DbSchemaRef schema()
    {
        // Built once on first use and shared by later calls. The list refers to its element type
        // by name only, so the test opens the database with the schemas of the layer and its
        // formula as well.
        static const DbSchemaRef s = std::make_shared<const DbObjectSchema>(
            QStringLiteral("LayerOwnerSchema"), DbObjectKind::topLevel,
            std::vector<DbProperty> { db::primaryKey(QStringLiteral("id")),
                db::objectList(QStringLiteral("layers"), QStringLiteral("LayerSchema")) });
        return s;
    }
    // Must use the same keys as fromDoc below, in which a missing layers key throws instead of
    // giving an empty list.
    nlohmann::ordered_json toDoc() const
    {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const LayerSchema& layer : layers) {
            list.push_back(layer.toDoc());
        }
        return { { "id", dbdoc::of(id) }, { "layers", list } };
    }
    static LayerOwnerSchema fromDoc(const nlohmann::ordered_json& doc)
    {
        LayerOwnerSchema owner { dbdoc::text(doc, "id"), {} };
        // Layers are appended in document order, which the comparison with the original list
        // relies on.
        for (const auto& layer : doc.at("layers")) {
            owner.layers.push_back(LayerSchema::fromDoc(layer));
        }
        return owner;
    }
};

Formula formula()
{
    return Formula(0.4, FormulaType::type5, 1.5, { 0.5, 2.0 }, { { QStringLiteral("d"), 0.3 } });
}

} // namespace

TEST(LayerSchemaTest, DeclaresItsPropertiesWithTheFactorDefault)
{
    const DbObjectSchema& declaration = *LayerSchema::schema();
    EXPECT_EQ(declaration.name(), QStringLiteral("LayerSchema"));
    EXPECT_TRUE(declaration.isEmbedded());
    EXPECT_EQ(declaration.primaryKey(), nullptr);
    QStringList names;
    for (const DbProperty& property : declaration.properties()) {
        names << property.name;
    }
    EXPECT_EQ(names,
        (QStringList {
            "initialVolume", "layer", "formula", "balancerIncludeFactor", "balancerIncludeFactors" }));
    // The stored formula may be absent even though the model needs one; the mapper, not the
    // schema, enforces that.
    const DbProperty& formulaProperty = *declaration.property(QStringLiteral("formula"));
    EXPECT_TRUE(formulaProperty.optional);
    EXPECT_EQ(formulaProperty.target, QStringLiteral("FormulaSchema"));
    EXPECT_EQ(declaration.property(QStringLiteral("balancerIncludeFactor"))->defaultValue,
        nlohmann::ordered_json(1.0));
    EXPECT_EQ(LayerSchema().balancerIncludeFactor(), 1.0);
}

TEST(LayerSchemaTest, MapsToTheModelAndBack)
{
    const LayerMapper mapper;
    // The second layer leaves out everything but the formula, so an empty volume and an empty
    // layer number must come back as empty rather than as zero.
    for (const Layer& layer :
        { Layer(0.7, 3, formula(), 0.5, { 0.2, 1.0 }), Layer(std::nullopt, std::nullopt, formula()) }) {
        const LayerSchema stored = mapper.mapToB(layer);
        EXPECT_EQ(stored.formula(), FormulaMapper().mapToB(layer.formula()));
        EXPECT_EQ(mapper.mapToA(stored), layer);
    }
    // A volume and a layer number alone do not make a layer: without a formula the mapper fails
    // instead of inventing a default one.
    EXPECT_EQ(raisedText([&] { mapper.mapToA(LayerSchema(0.5, 1)); }),
        QStringLiteral("Invalid argument(s): LayerSchema has no formula"));
}

TEST(LayerSchemaTest, StoredLayersComeBackFromTheDatabase)
{
    TempDb temp;
    const auto database = Db::open(
        temp.config({ LayerOwnerSchema::schema(), LayerSchema::schema(), FormulaSchema::schema() }));
    const LayerMapper mapper;
    const std::vector<Layer> layers { Layer(std::nullopt, 0, formula()),
        Layer(0.25, 1, Formula::defaults(), 2.0, { 0.5 }) };
    LayerOwnerSchema owner { QStringLiteral("a"), {} };
    for (const Layer& layer : layers) {
        owner.layers.push_back(mapper.mapToB(layer));
    }
    // Both owners are written in the same write call: a through the typed schema, b as a raw
    // document.
    database->write([&] {
        database->add(owner);
        // Written without the properties that declare a default.
        database->addDoc(QStringLiteral("LayerOwnerSchema"),
            { { "id", "b" }, { "layers", { { { "layer", 0 }, { "formula", { { "type", "type1" } } } } } } });
    });

    const std::optional<LayerOwnerSchema> found = database->find<LayerOwnerSchema>(QStringLiteral("a"));
    ASSERT_TRUE(found.has_value());
    std::vector<Layer> read;
    for (const LayerSchema& stored : found->layers) {
        read.push_back(mapper.mapToA(stored));
    }
    EXPECT_EQ(read, layers);

    const Layer sparse = mapper.mapToA(database->find<LayerOwnerSchema>(QStringLiteral("b"))->layers.at(0));
    // The layer's own volume has no default and stays empty, whereas its formula's volume and mood
    // factor and the layer's include factor each become 1.0.
    EXPECT_EQ(sparse, Layer(std::nullopt, 0, Formula(1.0, FormulaType::type1, 1.0), 1.0));
}

TEST(LayerSchemaTest, ToMapHoldsTheFormulasOwnMapOrNull)
{
    const LayerSchema stored
        = LayerMapper().mapToB(Layer(std::nullopt, 2, Formula::defaults(), 0.5, { 1.0 }));
    const OrderedTextMap map = stored.toMap();
    QStringList keys;
    for (const auto& entry : map) {
        keys << entry.first;
    }
    EXPECT_EQ(keys,
        (QStringList {
            "initialVolume", "layer", "formula", "balancerIncludeFactor", "balancerIncludeFactors" }));
    EXPECT_TRUE(map.at(0).second.isNull());
    // QVariant comparison depends on the held type, so the expected number is spelled out as a
    // 64-bit integer.
    EXPECT_EQ(map.at(1).second, QVariant(qint64(2)));
    // The formula is nested as a map of its own, not flattened into text, and equals what the
    // formula's toMap returns.
    EXPECT_EQ(map.at(2).second.value<OrderedTextMap>(), stored.formula()->toMap());
    EXPECT_EQ(formatMap({ map.at(3), map.at(4) }),
        QStringLiteral("{balancerIncludeFactor: 0.5, balancerIncludeFactors: [1.0]}"));
    // A default-constructed schema has no formula, and its entry is kept with a null value instead
    // of being dropped, so the positions of later entries do not shift.
    EXPECT_TRUE(LayerSchema().toMap().at(2).second.isNull());
}
