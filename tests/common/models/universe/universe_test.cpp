/*
 * Takes a universe from its document or from given values, completes it with copyWith, stores it
 * through UniverseMapper and reads it back from a temporary database. Alongside the values, the
 * tests watch the error reports: a tag list without a universe entry does not raise an exception
 * but can leave one report, depending on the reportMissingUniverseTag setting. The fixture
 * collects those reports, so many tests end by checking that there are none or exactly how many.
 * The last test looks at the database schema alone.
 */
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/alias/alias.h"
#include "common/models/read_failure.h"
#include "common/models/universe/universe.h"
#include "common/models/universe/universe_mapper.h"
#include "common/persistence/db.h"
#include "support/reported_errors.h"
#include "support/temp_db.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

const QString kMissingTag = QStringLiteral("SRAliasTagHandler: Tag not found: SRAliasTag.universe");

// Gives a universe with every install value set. Tags are "key=value" texts, and tag() returns the
// part after "universe=". A test passes its own list to leave that entry out.
Universe installed(QStringList tags = { "universe=Orrin", "aliasProductionCode=UNI-orrin" })
{
    return Universe({ .id = UuidValue(QStringLiteral("2b7e-uni")),
        .orrinAssetVariantId = 7,
        .orrinAssetVariantHash = QStringLiteral("hash-7"),
        .productionCode = QStringLiteral("UNI-PC"),
        .tagsAsStrings = std::move(tags),
        .defaultDisplayName = QStringLiteral("Realm") });
}

class UniverseTest : public ::testing::Test {
protected:
    // Collects reports for the length of one test. The list grows with each report, so later
    // checks in a test count the earlier ones too.
    ReportedErrors reported;
};

// Adds a database that knows only UniverseSchema, opened anew for each test, so records do not
// carry over.
class UniverseStoreTest : public UniverseTest {
protected:
    UniverseStoreTest()
        : db(Db::open(temp.config({ UniverseSchema::schema() })))
    {
    }

    // The record is put in from inside a db->write call, as the raw document is in a later test.
    void store(const UniverseSchema& schema)
    {
        db->write([&] { db->addOrReplace(schema); });
    }
    // Dereferences the result of find unchecked, so the id must be one that the test has stored,
    // in the letter case it was stored with.
    Universe load(const QString& id) { return mapper.mapToA(*db->find<UniverseSchema>(id)); }

    // Must stay declared before db: members are initialised in this order, and db is opened with a
    // configuration from temp. Destruction runs the other way, so the database goes before its
    // temporary place.
    TempDb temp;
    std::unique_ptr<Db> db;
    UniverseMapper mapper;
};

} // namespace

// Unknown keys such as "extra" are passed over, and "meta" may be missing. A document gives no tag
// list, and asking such a universe for its tag yields no value and no report. That differs from
// having a list without a universe entry.
TEST_F(UniverseTest, DocumentGivesIdLowerCasedAndTheDisplayName)
{
    const Universe universe = Universe::fromJson(
        json(R"({"meta": {}, "universe": {"id": "2B7E-UNI", "defaultDisplayName": "Realm", "extra": 1}})"));
    EXPECT_EQ(universe.id(), UuidValue(QStringLiteral("2b7e-uni")));
    EXPECT_EQ(universe.defaultDisplayName(), QStringLiteral("Realm"));
    EXPECT_FALSE(universe.tagItemList().has_value());
    EXPECT_FALSE(universe.tag().has_value());
    EXPECT_EQ(universe.getAssetVariantType(), AssetVariantType::universe);

    // The display name may be null in a document, although DocumentFailures shows that the key
    // itself must be there.
    const Universe unnamed
        = Universe::fromJson(json(R"({"universe": {"id": "x", "defaultDisplayName": null}})"));
    EXPECT_FALSE(unnamed.defaultDisplayName().has_value());
    EXPECT_TRUE(reported.texts().isEmpty());
}

// A missing "universe" block and a root that is not an object count as type errors; a missing key
// inside the block is a NoFieldInBlockException. The type name is compared, so the errors can be
// caught through their common base.
TEST_F(UniverseTest, DocumentFailures)
{
    const std::vector<std::pair<const char*, const char*>> cases {
        { R"({"other": {}})", "UnexceptedFieldTypeException" },
        { R"({"universe": [1]})", "UnexceptedFieldTypeException" },
        { R"([1])", "UnexceptedFieldTypeException" },
        { R"({"universe": {"id": "x"}})", "NoFieldInBlockException" },
        { R"({"universe": {"defaultDisplayName": "n"}})", "NoFieldInBlockException" },
        { R"({"universe": {"id": 5, "defaultDisplayName": "n"}})", "UnexceptedFieldTypeException" },
        { R"({"universe": {"id": "x", "defaultDisplayName": 5}})", "UnexceptedFieldTypeException" },
    };
    for (const auto& [text, type] : cases) {
        try {
            Universe::fromJson(json(text));
            ADD_FAILURE() << text << " was read";
        } catch (const ExceptionBase& error) {
            EXPECT_EQ(error.typeName(), QString::fromLatin1(type)) << text;
        }
    }
}

TEST_F(UniverseTest, TagsGiveTheTagAndAMissingOneIsReportedWhenAsked)
{
    const Universe universe = installed();
    EXPECT_EQ(universe.tag(), QStringLiteral("Orrin"));
    ASSERT_TRUE(universe.tagItemList().has_value());
    EXPECT_EQ(universe.tagItemList()->diagnosticData().toString(),
        QStringLiteral("DiagnosticData:  AvId:7 Data:Realm"));
    EXPECT_TRUE(reported.texts().isEmpty());

    // The list has no universe entry, so there is one report, made of the fixed text and the
    // diagnostic data, which carries the variant id 7 and the display name.
    EXPECT_FALSE(installed({ "aliasProductionCode=UNI-orrin" }).tag().has_value());
    EXPECT_EQ(reported.texts(),
        QStringList { kMissingTag + QStringLiteral(" DiagnosticData:  AvId:7 Data:Realm") });

    // With reporting off a missing tag stays quiet.
    const Universe quiet({ .tagsAsStrings = QStringList {}, .reportMissingUniverseTag = false });
    EXPECT_FALSE(quiet.tag().has_value());
    EXPECT_EQ(reported.texts().size(), 1);
}

// The arguments of copyWith are the production code, the tags, the hash and the variant id. The id
// and display name have no argument here and come from the universe being copied.
TEST_F(UniverseTest, CopyWithKeepsIdentityAndTakesTheInstallValues)
{
    const Universe fromDocument
        = Universe::fromJson(json(R"({"universe": {"id": "ID", "defaultDisplayName": "R"}})"));
    const Universe completed = fromDocument.copyWith(
        QStringLiteral("UNI-PC"), QStringList { "universe=Orrin" }, QStringLiteral("h"), 7);
    EXPECT_EQ(completed.id(), UuidValue(QStringLiteral("id")));
    EXPECT_EQ(completed.defaultDisplayName(), QStringLiteral("R"));
    EXPECT_EQ(completed.productionCode(), QStringLiteral("UNI-PC"));
    EXPECT_EQ(completed.orrinAssetVariantHash(), QStringLiteral("h"));
    EXPECT_EQ(completed.orrinAssetVariantId(), 7);
    EXPECT_EQ(completed.tag(), QStringLiteral("Orrin"));

    // No value for the production code keeps the old one, while the new tag list replaces the old
    // one whole, so tag() changes from "Orrin" to "Other".
    const Universe kept
        = completed.copyWith(std::nullopt, QStringList { "universe=Other" }, QStringLiteral("h2"), 8);
    EXPECT_EQ(kept.productionCode(), QStringLiteral("UNI-PC"));
    EXPECT_EQ(kept.tag(), QStringLiteral("Other"));
    EXPECT_EQ(completed.copyWith(QStringLiteral("NEW"), QStringList { "universe=Orrin" }).productionCode(),
        QStringLiteral("NEW"));
    EXPECT_TRUE(reported.texts().isEmpty());

    // The copy parses with reporting on.
    EXPECT_FALSE(completed.copyWith(std::nullopt, QStringList { "mood=dark" }).tag().has_value());
    EXPECT_EQ(reported.texts().size(), 1);
}

// Checks the way through the database twice: for a universe made by the mapper, and for a record
// put in directly with an upper-case id.
TEST_F(UniverseStoreTest, StoredUniverseComesBackWithLowerCaseIdAndItsTags)
{
    const Universe universe = installed();
    store(mapper.mapToB(universe));
    const Universe loaded = load(QStringLiteral("2b7e-uni"));
    EXPECT_EQ(loaded.id(), universe.id());
    EXPECT_EQ(loaded.orrinAssetVariantId(), 7);
    EXPECT_EQ(loaded.orrinAssetVariantHash(), QStringLiteral("hash-7"));
    EXPECT_EQ(loaded.productionCode(), QStringLiteral("UNI-PC"));
    EXPECT_EQ(loaded.tagsAsStrings(), universe.tagsAsStrings());
    EXPECT_EQ(loaded.defaultDisplayName(), QStringLiteral("Realm"));
    EXPECT_EQ(loaded.tag(), QStringLiteral("Orrin"));

    store(UniverseSchema(QStringLiteral("UPPER-ID"), std::nullopt, std::nullopt, std::nullopt,
        { QStringLiteral("universe=Orrin") }, QStringLiteral("Upper")));
    // The record keeps the key "UPPER-ID" and is found by it, but the universe loaded from it has
    // the id in lower case. Mapping that universe again gives "upper-id", so the new record's key
    // is not the text of the old one.
    EXPECT_EQ(load(QStringLiteral("UPPER-ID")).id(), UuidValue(QStringLiteral("upper-id")));
    EXPECT_EQ(mapper.mapToB(load(QStringLiteral("UPPER-ID"))).id(), QStringLiteral("upper-id"));
    EXPECT_EQ(db->find<UniverseSchema>(QStringLiteral("UPPER-ID"))->toMap2(),
        (OrderedTextMap { { QStringLiteral("id"), QStringLiteral("UPPER-ID") } }));
    EXPECT_TRUE(reported.texts().isEmpty());
}

// The same tags are read by two routes. The universe is stored with reporting off, and the setting
// is not among the stored properties, so the one loaded by the mapper reports again. The universe
// of an Alias does not, and the count stays at 1.
TEST_F(UniverseStoreTest, AMissingUniverseTagIsReportedByTheMapperButNotByTheAlias)
{
    const QStringList tags { "aliasProductionCode=UNI-orrin" };
    store(mapper.mapToB(Universe({ .id = UuidValue(QStringLiteral("u")),
        .orrinAssetVariantId = 3,
        .tagsAsStrings = tags,
        .defaultDisplayName = QStringLiteral("Realm"),
        .reportMissingUniverseTag = false })));
    // Stops the test here if storing already made a report, as the exact list checked after
    // loading would then mean nothing.
    ASSERT_TRUE(reported.texts().isEmpty());
    EXPECT_FALSE(load(QStringLiteral("u")).tag().has_value());
    EXPECT_EQ(reported.texts(),
        QStringList { kMissingTag + QStringLiteral(" DiagnosticData:  AvId:3 Data:Realm") });

    const Alias alias(AliasModel({ .name = QStringLiteral("Realm"), .tags = tags }));
    EXPECT_FALSE(alias.universe().tag().has_value());
    EXPECT_EQ(reported.texts().size(), 1);
}

TEST_F(UniverseStoreTest, StoredNullTagsAreNoTags)
{
    // The record is written as a raw document, which allows null elements in the tag list.
    db->write([&] {
        db->addOrReplaceDoc(QStringLiteral("UniverseSchema"),
            json(R"({"id": "n", "orrinAssetVariantId": null, "orrinAssetVariantHash": null,
                                     "productionCode": null, "tags": [null, "universe=Orrin", null],
                                     "defaultDisplayName": "N"})"));
    });
    // The stored record still has all three elements; the nulls are dropped when mapToA builds the
    // universe, which leaves one tag.
    EXPECT_EQ(db->find<UniverseSchema>(QStringLiteral("n"))->tags().size(), 3);
    const Universe loaded = load(QStringLiteral("n"));
    EXPECT_EQ(loaded.tagsAsStrings(), QStringList { QStringLiteral("universe=Orrin") });
    EXPECT_EQ(loaded.tag(), QStringLiteral("Orrin"));
}

// Each universe lacks one thing the stored form needs: a display name, a tag list or an id. The
// first gets tags through copyWith, so that the null name is its only fault. A document may have a
// null name, so this check happens at mapping and not at reading.
TEST_F(UniverseStoreTest, MapToBRefusesUniversesThatCannotBeStored)
{
    const std::vector<std::pair<const char*, Universe>> cases {
        { "document with null display name",
            Universe::fromJson(json(R"({"universe": {"id": "x", "defaultDisplayName": null}})"))
                .copyWith(std::nullopt, QStringList { "universe=Orrin" }) },
        { "no tag list",
            Universe::fromJson(json(R"({"universe": {"id": "x", "defaultDisplayName": "N"}})")) },
        { "no id",
            Universe({ .tagsAsStrings = QStringList { "universe=Orrin" }, .defaultDisplayName = "N" }) },
    };
    for (const auto& [name, universe] : cases) {
        EXPECT_THROW(mapper.mapToB(universe), ArgumentError) << name;
    }
    EXPECT_EQ(db->count<UniverseSchema>(), 0u);
}

// Needs no database, so it runs without the fixture. Repeated calls of schema() must give equal
// references, and the property order is fixed.
TEST(UniverseSchema, DeclaresTheTagListWithOptionalElements)
{
    const DbSchemaRef schema = UniverseSchema::schema();
    EXPECT_EQ(schema->name(), QStringLiteral("UniverseSchema"));
    EXPECT_EQ(schema, UniverseSchema::schema());
    QStringList names;
    for (const DbProperty& property : schema->properties()) {
        names << property.name;
    }
    EXPECT_EQ(names,
        (QStringList { "id", "orrinAssetVariantId", "orrinAssetVariantHash", "productionCode", "tags",
            "defaultDisplayName" }));
    EXPECT_TRUE(schema->property(QStringLiteral("id"))->primaryKey);
    const DbProperty* tags = schema->property(QStringLiteral("tags"));
    // The optional mark on a list property goes with its elements, which is what lets null tags be
    // stored.
    EXPECT_TRUE(tags->list && tags->optional);
    // The display name is required in storage, in line with mapToB refusing a universe without
    // one.
    EXPECT_FALSE(schema->property(QStringLiteral("defaultDisplayName"))->optional);
}
