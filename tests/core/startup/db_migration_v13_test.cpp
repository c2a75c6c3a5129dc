/*
 * Writes encrypted-store files in older schema versions, opens them again at schema 13 and checks
 * what the migration leaves behind: the stored documents, the returned map from old alias ids to
 * production codes, and the log. Small builders assemble JSON documents, one function writes them
 * all as a file of version 9, 10 or 11, and another reopens that file with the migration as
 * callback. The writing handle has to be closed before the reopening, so it lives in a scope of
 * its own in both tests. The expected counts and warnings follow from the fixture's ids, so a
 * change to one fixture document usually changes several expectations further down.
 */
#include "core/startup/db_migration_v13.h"
#include "common/persistence/db.h"
#include "core/startup/test_layouts.h"
#include "support/log_capture.h"
#include "support/temp_db.h"

#include <QUuid>

#include <cstring>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;
using Json = nlohmann::ordered_json;

namespace {

// Both names are used for writing the old file and for reading the migrated one, since these types
// keep their stored name across the migration.
const QString kAlias = QStringLiteral("AliasSchema");
const QString kPreset = QStringLiteral("PresetDataSchema");

// Without a music id the key is still written, with an explicit null. Both branches are wrapped in
// Json because the conditional operator needs one common type.
Json parameters(std::optional<int> music, std::vector<int> globals)
{
    return { { "buttonIndex", 0 }, { "situation", "relaxed" }, { "mood", "calm" }, { "intensity", 0.5 },
        { "globalsIndex", globals }, { "globalsIntensity", 0.25 }, { "trianglePosition", { 0.1, 0.2 } },
        { "musicAliasId", music ? Json(*music) : Json(nullptr) } };
}

// Leaving out the id stores null, which the migration has to replace with a new UUID; a given id
// must survive. Passing nullptr as the parameters gives a scene whose parameters are null.
Json scene(const char* name, Json sceneParameters, std::optional<const char*> id = std::nullopt)
{
    return { { "id", id ? Json(*id) : Json(nullptr) }, { "name", name }, { "listPosition", 0 },
        { "parameters", std::move(sceneParameters) }, { "updatedTime", "2024-03-01T10:00:00.000000Z" } };
}

// The links name the asset document the alias points to, such as globalAssetVariant with "G1". An
// alias built without links has no link key at all, rather than a null one.
Json alias(int id, const char* name, std::vector<std::string> tags, Json links = Json::object(),
    const char* variantCode = "")
{
    Json doc
        = { { "id", id }, { "name", name }, { "tags", tags }, { "assetVariantProductionCode", variantCode } };
    // Merges the link keys into the top level of the document; with the default empty object
    // nothing changes.
    doc.update(links);
    return doc;
}

// A file of version 9, 10 or 11 with every kind of reference the migration translates, and the
// edge cases of each: duplicate codes, tags it must not take, negative ids, unresolvable ids.
void writeIntegerIdFile(const TempDb& temp, int version)
{
    // The flag must agree with the version test around the UniverseSchema documents below, because
    // files up to version 9 store universes in another shape. The handle is local, so the file is
    // closed when this function returns and can then be reopened for migration.
    auto db = Db::open(temp.config(layouts::integerIdLayout(version <= 9), version));
    db->write([&] {
        db->addDoc(QStringLiteral("GlobalAssetSchema"), { { "id", "G1" }, { "orrinAssetVariantId", 100 } });
        // Id 5 resolves and id 4 does not, so "relaxed" must lose one of its two entries while
        // "action" keeps its only one.
        db->addDoc(QStringLiteral("LocalAssetSchema"),
            { { "id", "L1" }, { "orrinAssetVariantId", nullptr },
                { "musicAliasIds",
                    { { { "situation", "relaxed" }, { "aliasIds", { 5, 4 } } },
                        { { "situation", "action" }, { "aliasIds", { 5 } } } } } });
        db->addDoc(QStringLiteral("MusicAssetSchema"), { { "id", "M1" }, { "orrinAssetVariantId", 7 } });
        // S1 has no production code and must get one from alias 6, which links to it. S2 already
        // has "SK02-V1" while its alias 7 says "SK02-V9", which shows that an existing code is not
        // overwritten.
        db->addDoc(QStringLiteral("SkinAssetSchema"),
            { { "id", "S1" }, { "orrinAssetVariantId", 300 },
                { "orrinAssetVariantProductionCode", nullptr } });
        db->addDoc(QStringLiteral("SkinAssetSchema"),
            { { "id", "S2" }, { "orrinAssetVariantId", 301 },
                { "orrinAssetVariantProductionCode", "SK02-V1" } });
        // Mixes resolvable and unresolvable ids in each kind of place that refers to an alias. Ids
        // 1 and 2 share a code, -3 is a valid negative id, 4 belongs to an alias whose tag is not
        // accepted, and 99 and 77 belong to no alias.
        db->addDoc(kPreset,
            { { "id", "P1" }, { "aliasId", 8 }, { "assetVariantId", nullptr },
                { "locals",
                    { { { "aliasId", 1 }, { "button", 0 } }, { { "aliasId", 4 }, { "button", 1 } },
                        { { "aliasId", -3 }, { "button", 2 } }, { { "aliasId", 99 }, { "button", 3 } },
                        { { "aliasId", 2 }, { "button", 4 } } } },
                { "sounds", { { { "aliasId", 5 }, { "button", 0 } } } },
                { "globals", { { { "aliasId", 1 }, { "button", 0 } } } },
                { "special", { { { "id", 5 }, { "kind", "win" } }, { { "id", 4 }, { "kind", "lose" } } } },
                { "scenes",
                    { scene("s1", parameters(5, { 1, 4, -3 })), scene("s2", nullptr),
                        scene("s3", parameters(77, {}), "keep-id") } } });
        // Its only reference is to alias 4, so the preset itself must survive with a null code.
        db->addDoc(kPreset, { { "id", "P2" }, { "aliasId", 4 }, { "assetVariantId", 12 } });
        db->addDoc(kAlias,
            alias(1, "Forest", { "aliasProductionCode=XY12-A1" }, { { "globalAssetVariant", "G1" } }));
        // Has the same code as alias 1, written with another capital letter and with spaces around
        // name and value. The tag must be recognised all the same, which makes this alias the
        // duplicate.
        db->addDoc(
            kAlias, alias(2, "Forest again", { "category=nature", " AliasProductionCode = XY12-A1 " }));
        db->addDoc(
            kAlias, alias(-3, "Cave", { "aliasProductionCode=CV01" }, { { "localAssetVariant", "L1" } }));
        // The second "=" makes this tag invalid, so alias 4 is dropped and every reference to id 4
        // fails to resolve.
        db->addDoc(kAlias, alias(4, "No code", { "aliasProductionCode=XY12=A1" }));
        db->addDoc(
            kAlias, alias(5, "Music", { "aliasProductionCode=MU01" }, { { "musicAssetVariant", "M1" } }));
        db->addDoc(kAlias,
            alias(6, "Skin", { "aliasProductionCode=SK01" }, { { "skinAssetVariant", "S1" } }, "SK01-V1"));
        db->addDoc(kAlias,
            alias(
                7, "Skin set", { "aliasProductionCode=SK02" }, { { "skinAssetVariant", "S2" } }, "SK02-V9"));
        db->addDoc(
            kAlias, alias(8, "Preset", { "aliasProductionCode=PR01" }, { { "presetAssetVariant", "P1" } }));
        // One row resolves on both sides, one fails on its location (4) and one on its music (99).
        // Only the first may remain, as a row needs both codes.
        for (const auto& [location, music, situation] : { std::tuple { 1, 5, "relaxed" },
                 std::tuple { 4, 5, "action" }, std::tuple { -3, 99, "suspense" } }) {
            db->addDoc(QStringLiteral("LocSitMusicMapSchema"),
                { { "locationAliasId", location }, { "musicAliasId", music }, { "situation", situation } });
        }
        if (version <= 9) {
            db->addDoc(QStringLiteral("UniverseSchema"),
                { { "id", "U1" }, { "displayName", "Fantasy" }, { "tag", "universe=fantasy" } });
        } else {
            db->addDoc(QStringLiteral("UniverseSchema"),
                { { "id", "U1" }, { "orrinAssetVariantId", 42 }, { "defaultDisplayName", "Fantasy" },
                    { "tags", { "universe=fantasy" } } });
        }
    });
}

// The database after migration, together with what the migration callback returned.
struct Migrated {
    std::unique_ptr<Db> db;
    // Stays empty if the callback never ran or returned no map, as when starting from version 12,
    // where aliases already have codes.
    std::optional<DbMigrationV13::AliasIdMap> ids;
};

// Reopens the file with the current layout at version 13. The callback runs inside Db::open, so
// capturing the local result by reference is enough to bring the map out.
Migrated migrateTo13(const TempDb& temp)
{
    Migrated result;
    DbConfiguration configuration = temp.config(layouts::currentLayout(), 13);
    configuration.migration = [&](DbMigration& migration, int oldVersion) {
        result.ids = DbMigrationV13::migrate(migration, oldVersion);
    };
    result.db = Db::open(configuration);
    return result;
}

// The string check comes first because get<std::string>() throws on null, the very value an
// unfilled id has. Text that is no UUID parses to a null QUuid, whose version is not Time, so
// "keep-id" would give false.
bool isTimeBasedUuid(const Json& id)
{
    return id.is_string()
        && QUuid::fromString(QString::fromStdString(id.get<std::string>())).version() == QUuid::Time;
}

std::vector<std::string> codes(const Json& list)
{
    std::vector<std::string> result;
    for (const Json& entry : list) {
        result.push_back(entry["aliasProductionCode"].is_null()
                ? "<none>"
                : entry["aliasProductionCode"].get<std::string>());
    }
    return result;
}

// Keeps the lines of one level and cuts off both the level and the tag, in their original order.
// For "A I: [Startup] Realm db: Updated 2 ..." the cut is 5 + 20 characters, leaving "Updated 2
// ...".
QStringList realmDbLines(const LogCapture& log, const char* level)
{
    QStringList lines;
    for (const QString& line : log.lines().filter(QStringLiteral("[Startup] Realm db: "))) {
        if (line.startsWith(QLatin1String(level))) {
            lines << line.mid(
                static_cast<qsizetype>(strlen(level)) + QStringLiteral("[Startup] Realm db: ").size());
        }
    }
    return lines;
}

} // namespace

// Runs the same fixture through each old version; the expectations differ only for universes,
// which are converted up to version 9, and for scene music, which is translated from version 11
// on.
TEST(DbMigrationV13, TranslatesEveryAliasReferenceOfIntegerIdFiles)
{
    for (const int version : { 11, 10, 9 }) {
        SCOPED_TRACE(version);
        // The log and the file are new for each version, so lines and rows of one pass cannot
        // reach the next. The migrated handle is declared after the TempDb and is therefore closed
        // before it is destroyed.
        InitialisedLogCapture log;
        TempDb temp;
        writeIntegerIdFile(temp, version);
        const Migrated migrated = migrateTo13(temp);
        Db& db = *migrated.db;

        // Both ids of a duplicated code resolve to it; the alias without a valid tag maps nothing.
        EXPECT_EQ(migrated.ids,
            (DbMigrationV13::AliasIdMap { { 1, "XY12-A1" }, { 2, "XY12-A1" }, { -3, "CV01" }, { 5, "MU01" },
                { 6, "SK01" }, { 7, "SK02" }, { 8, "PR01" } }));
        std::vector<std::tuple<std::string, std::string, bool, bool>> aliases;
        for (const Json& record : db.queryDocs(kAlias, DbQuery::all())) {
            aliases.emplace_back(record["aliasProductionCode"], record["name"], record["aliasIsPrivate"],
                record["assetVariantIsPrivate"]);
        }
        // Alias 2 replaced alias 1 under their shared code, hence "Forest again". "Cave" is the
        // one alias with a negative id and links to an asset without a variant id; "Preset" has a
        // positive id but links to P1, whose assetVariantId is null, so only its second flag is
        // true.
        EXPECT_EQ(aliases,
            (std::vector<std::tuple<std::string, std::string, bool, bool>> {
                { "XY12-A1", "Forest again", false, false }, { "CV01", "Cave", true, true },
                { "MU01", "Music", false, false }, { "SK01", "Skin", false, false },
                { "SK02", "Skin set", false, false }, { "PR01", "Preset", false, true } }));

        const Json p1 = *db.findDoc(kPreset, QStringLiteral("P1"));
        EXPECT_EQ(p1["aliasProductionCode"], "PR01");
        // From ids 1, 4, -3, 99, 2 the entries for 4 and 99 are removed, not kept with a null
        // code. The button checks prove that the remaining entries keep their own buttons, 2 and
        // 4, instead of being renumbered.
        EXPECT_EQ(codes(p1["locals"]), (std::vector<std::string> { "XY12-A1", "CV01", "XY12-A1" }));
        EXPECT_EQ(p1["locals"][1]["button"], 2);
        EXPECT_EQ(p1["locals"][2]["button"], 4);
        EXPECT_EQ(codes(p1["sounds"]), std::vector<std::string> { "MU01" });
        EXPECT_EQ(codes(p1["globals"]), std::vector<std::string> { "XY12-A1" });
        EXPECT_EQ(codes(p1["special"]), std::vector<std::string> { "MU01" });
        const Json& scenes = p1["scenes"];
        ASSERT_EQ(scenes.size(), 3u);
        // From the ids 1, 4, -3 only the unresolvable 4 goes, and the order stays.
        EXPECT_EQ(scenes[0]["parameters"]["globalsProductionCodes"], Json({ "XY12-A1", "CV01" }));
        // The stored id 5 is resolvable in all three versions, yet before version 11 it must come
        // out as null, without a warning.
        EXPECT_EQ(scenes[0]["parameters"]["musicAliasProductionCode"],
            version >= 11 ? Json("MU01") : Json(nullptr));
        EXPECT_TRUE(scenes[1]["parameters"].is_null());
        EXPECT_TRUE(scenes[2]["parameters"]["musicAliasProductionCode"].is_null());
        // The first two scenes had null ids and must get two different UUIDs; the third had an id
        // and keeps it.
        EXPECT_TRUE(isTimeBasedUuid(scenes[0]["id"]) && isTimeBasedUuid(scenes[1]["id"]));
        EXPECT_NE(scenes[0]["id"], scenes[1]["id"]);
        EXPECT_EQ(scenes[2]["id"], "keep-id");
        EXPECT_TRUE(db.findDoc(kPreset, QStringLiteral("P2"))->at("aliasProductionCode").is_null());

        const auto rows = db.queryDocs(QStringLiteral("LocSitMusicMapSchema"), DbQuery::all());
        ASSERT_EQ(rows.size(), 1u);
        // Objects of ordered_json compare their members in order, so the key order in these
        // literals is part of the expectation.
        EXPECT_EQ(rows[0],
            Json::parse(R"({"locationAliasProductionCode":"XY12-A1","musicAliasProductionCode":"MU01",
                                            "situation":"relaxed"})"));
        EXPECT_EQ(db.findDoc(QStringLiteral("LocalAssetSchema"), QStringLiteral("L1"))->at("musicAliasIds"),
            Json::parse(R"([{"situation":"relaxed","aliasProductionCodes":["MU01"]},
                                  {"situation":"action","aliasProductionCodes":["MU01"]}])"));
        EXPECT_EQ(db.findDoc(QStringLiteral("SkinAssetSchema"), QStringLiteral("S1"))
                      ->at("orrinAssetVariantProductionCode"),
            "SK01-V1");
        EXPECT_EQ(db.findDoc(QStringLiteral("SkinAssetSchema"), QStringLiteral("S2"))
                      ->at("orrinAssetVariantProductionCode"),
            "SK02-V1");
        // Universes are rebuilt from the single tag up to version 9 only.
        EXPECT_EQ(*db.findDoc(QStringLiteral("UniverseSchema"), QStringLiteral("U1")),
            version <= 9
                ? Json::parse(R"({"id":"U1","orrinAssetVariantId":null,"defaultDisplayName":"Fantasy",
                                                 "tags":["universe=fantasy"]})")
                : Json::parse(R"({"id":"U1","orrinAssetVariantId":42,"defaultDisplayName":"Fantasy",
                                                 "tags":["universe=fantasy"]})"));

        const QString running = QStringLiteral("Migration schema %1 to new schema 13").arg(version);
        QStringList expectedInfo { running + QStringLiteral(" running ...") };
        if (version <= 9) {
            expectedInfo << QStringLiteral("Migrated 1 Universe entries");
        }
        // The preset count for version 11 adds up as 1 for P1 itself, 3 locals, 1 sound, 1 global,
        // 1 special, 2 scene globals and 1 scene music: 10. Dropped are 2 locals, 1 special, 1
        // scene global, scene music 77 and P2's own reference: 6. Older versions skip scene music,
        // which takes one off each. The 2 dropped aliases are the overwritten alias 1 and the
        // untagged alias 4.
        expectedInfo
            << QStringLiteral("Updated 2 embedded scenes with missing UUIDs.")
            << QStringLiteral("Migration v13: re-keyed 6 aliases (dropped: 2)")
            << (version >= 11
                       ? QStringLiteral("Migration v13: translated 10 preset alias references (dropped: 6)")
                       : QStringLiteral("Migration v13: translated 9 preset alias references (dropped: 5)"))
            << QStringLiteral("Migration v13: translated 1 LocSitMusicMap rows (deleted: 2)")
            << QStringLiteral(
                   "Migration v13: translated 2 local asset situation music references (dropped: 1)")
            << QStringLiteral("Migration v13: backfilled skin production codes for 1 skins")
            << running + QStringLiteral(" completed");
        // Compares the whole list, so an extra line, a missing one or another order of the
        // migration steps fails here.
        EXPECT_EQ(realmDbLines(log, "A I: "), expectedInfo);
        // Warnings come in the order of the steps: aliases, presets, map rows, local assets. The
        // duplicate is reported with the later alias, the one that wins.
        QStringList expectedWarnings { QStringLiteral("Migration v13: duplicate production code \"XY12-A1\" "
                                                      "(alias 2 \"Forest again\") - last one wins"),
            QStringLiteral(
                "Migration v13: alias 4 (\"No code\") has no aliasProductionCode tag - alias dropped"),
            QStringLiteral(
                "Migration v13: could not resolve alias id 4 in \"locals\" of preset P1 - dropped"),
            QStringLiteral(
                "Migration v13: could not resolve alias id 99 in \"locals\" of preset P1 - dropped"),
            QStringLiteral(
                "Migration v13: could not resolve alias id 4 in \"special\" of preset P1 - dropped") };
        expectedWarnings << QStringLiteral(
            "Migration v13: could not resolve alias id 4 in scene globals of preset P1 - dropped");
        if (version >= 11) {
            expectedWarnings << QStringLiteral(
                "Migration v13: could not resolve alias id 77 in scene music of preset P1 - dropped");
        }
        expectedWarnings << QStringLiteral(
            "Migration v13: could not resolve alias id 4 in preset P2 - dropped")
                         << QStringLiteral("Migration v13: could not resolve LocSitMusicMap row (location: "
                                           "4, music: 5) - row deleted")
                         << QStringLiteral("Migration v13: could not resolve LocSitMusicMap row (location: "
                                           "-3, music: 99) - row deleted")
                         << QStringLiteral("Migration v13: could not resolve alias id 4 in situation music "
                                           "of local asset L1 - dropped");
        EXPECT_EQ(realmDbLines(log, "A W: "), expectedWarnings);
    }
}

// A version 12 file already refers to aliases by production code, so everything but the missing
// scene ids must come through unchanged.
TEST(DbMigrationV13, FromVersion12OnlySceneIdsAreFilled)
{
    InitialisedLogCapture log;
    TempDb temp;
    // "GONE" is the code of no alias in this file. If references were resolved again, these
    // entries would be dropped or nulled. The two scenes cover both forms of a missing id, null
    // and an empty string.
    const Json preset = Json::parse(R"({"id":"P1","aliasProductionCode":"PR01","assetVariantId":3,
        "locals":[{"aliasProductionCode":"GONE","button":0}],"sounds":[],"globals":[],
        "scenes":[{"id":null,"name":"s1","listPosition":0,"parameters":{"buttonIndex":1,"situation":"action",
                   "musicAliasProductionCode":"GONE","globalsProductionCodes":["GONE"]},"updatedTime":"2024-03-01T10:00:00.000000Z"},
                  {"id":"","name":"s2","listPosition":1,"parameters":null,"updatedTime":"2024-03-01T10:00:00.000000Z"}],
        "special":[]})");
    const Json row = Json::parse(
        R"({"locationAliasProductionCode":"GONE","musicAliasProductionCode":"GONE","situation":"relaxed"})");
    {
        // The inner scope closes the version 12 handle before the file is reopened for migration.
        auto db = Db::open(temp.config(layouts::currentLayout(), 12));
        db->write([&] {
            db->addDoc(kPreset, preset);
            db->addDoc(QStringLiteral("LocSitMusicMapSchema"), row);
            db->addDoc(kAlias,
                { { "aliasProductionCode", "PR01" }, { "name", "Preset" }, { "tags", Json::array() },
                    { "assetVariantProductionCode", "" }, { "aliasIsPrivate", true },
                    { "assetVariantIsPrivate", false } });
        });
    }
    const Migrated migrated = migrateTo13(temp);

    EXPECT_FALSE(migrated.ids.has_value());
    Json stored = *migrated.db->findDoc(kPreset, QStringLiteral("P1"));
    EXPECT_TRUE(isTimeBasedUuid(stored["scenes"][0]["id"]) && isTimeBasedUuid(stored["scenes"][1]["id"]));
    // Putting the original null and empty ids back lets one comparison of the whole document prove
    // that nothing else in the preset changed.
    stored["scenes"][0]["id"] = nullptr;
    stored["scenes"][1]["id"] = "";
    EXPECT_EQ(stored, preset);
    EXPECT_EQ(migrated.db->queryDocs(QStringLiteral("LocSitMusicMapSchema"), DbQuery::all()),
        std::vector<Json> { row });
    EXPECT_EQ(migrated.db->findDoc(kAlias, QStringLiteral("PR01"))->at("aliasIsPrivate"), true);
    // The full list also proves that none of the alias, preset, map row or universe steps logged
    // anything.
    EXPECT_EQ(realmDbLines(log, "A I: "),
        (QStringList { QStringLiteral("Migration schema 12 to new schema 13 running ..."),
            QStringLiteral("Updated 2 embedded scenes with missing UUIDs."),
            QStringLiteral("Migration schema 12 to new schema 13 completed") }));
}
