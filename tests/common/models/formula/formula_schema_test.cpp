#include "common/models/formula/formula_mapper.h"
#include "support/raised.h"
#include "common/persistence/db_schema.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

TEST(FormulaSchemaTest, DeclaresItsPropertiesWithTheirDefaults)
{
    const DbObjectSchema& declaration = *FormulaSchema::schema();
    EXPECT_EQ(declaration.name(), QStringLiteral("FormulaSchema"));
    EXPECT_TRUE(declaration.isEmbedded());
    QStringList names;
    for (const DbProperty& property : declaration.properties()) {
        names << property.name;
    }
    EXPECT_EQ(names,
        (QStringList {
            "initialVolume", "type", "moodFactor", "moodFactors", "constantNames", "constantValues" }));
    EXPECT_EQ(
        declaration.property(QStringLiteral("initialVolume"))->defaultValue, nlohmann::ordered_json(1.0));
    EXPECT_EQ(declaration.property(QStringLiteral("moodFactor"))->defaultValue, nlohmann::ordered_json(1.0));
    EXPECT_TRUE(declaration.property(QStringLiteral("constantValues"))->list);

    // With only the type passed, the constructor must fill in the same 1.0 that the declaration
    // gives as the default, or new and stored formulas would differ.
    const FormulaSchema leftOut(QStringLiteral("type1"));
    EXPECT_EQ(leftOut.initialVolume(), 1.0);
    EXPECT_EQ(leftOut.moodFactor(), 1.0);
    EXPECT_TRUE(leftOut.moodFactors().empty());
}

TEST(FormulaSchemaTest, MapsToTheModelAndBack)
{
    const FormulaMapper mapper;
    const Formula formula(0.25, FormulaType::type6, 0.5, { 1.0, 1.5 },
        { { QStringLiteral("s"), 0.3 }, { QStringLiteral("d"), 0.6 } });
    const FormulaSchema stored = mapper.mapToB(formula);
    EXPECT_EQ(
        stored, FormulaSchema(QStringLiteral("type6"), 0.25, 0.5, { 1.0, 1.5 }, { "s", "d" }, { 0.3, 0.6 }));
    EXPECT_EQ(mapper.mapToA(stored), formula);
    EXPECT_EQ(mapper.mapToA(FormulaSchema::fromDoc(stored.toDoc())), formula);
}

TEST(FormulaSchemaTest, PairsTheStoredListsAndMatchesTheTypeIgnoringCase)
{
    const FormulaMapper mapper;
    // The name d comes twice. It keeps its first position but takes its last value, so d 0.1, s
    // 0.2, d 0.3 is read as d 0.3, s 0.2.
    const Formula read = mapper.mapToA(
        FormulaSchema(QStringLiteral("TYPE4"), 0.5, 1.0, {}, { "d", "s", "d" }, { 0.1, 0.2, 0.3 }));
    EXPECT_EQ(read.type(), FormulaType::type4);
    EXPECT_EQ(
        read.constants(), (FormulaConstants { { QStringLiteral("d"), 0.3 }, { QStringLiteral("s"), 0.2 } }));

    EXPECT_EQ(raisedText([&] { mapper.mapToA(FormulaSchema(QStringLiteral("loud"))); }),
        QStringLiteral("Exception: Unknown type value \"loud\""));
    // Lists of unequal length are refused rather than cut to the shorter one, which here would
    // silently drop the constant lo.
    EXPECT_EQ(raisedText([&] {
        mapper.mapToA(FormulaSchema(QStringLiteral("type1"), 0.5, 1.0, {}, { "d", "s", "lo" }, { 0.1, 0.2 }));
    }),
        QStringLiteral("Invalid argument(s): FormulaSchema holds 3 constant names and 2 constant values"));
}

TEST(FormulaSchemaTest, ToMapListsThePropertiesInOrder)
{
    const FormulaSchema schema(QStringLiteral("type2"), 0.5, 2.0, { 0.5 }, { "d" }, { 0.1 });
    EXPECT_EQ(formatMap(schema.toMap()),
        QStringLiteral("{initialVolume: 0.5, type: type2, moodFactor: 2.0, moodFactors: [0.5], "
                       "constantNames: [d], constantValues: [0.1]}"));
}
