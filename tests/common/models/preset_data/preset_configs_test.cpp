/*
 * Tests the reading, writing, comparing and copying of the button, scene and situation objects
 * that a preset is made of. Several tests are tables: a row gives JSON text and the error
 * expected, and a loop reads the row and compares. The readers of LocalConfig and
 * SituationMappingConfig let their errors out as thrown, so rawFailureOf catches them; the others
 * wrap the error together with the object's text, which readFailureOf takes apart. Scene input
 * comes from sceneJson and parametersWith, which start from one valid text and swap a part of it,
 * so a failure can be traced to that part.
 */
#include "common/exception_handling/base_exception.h"
#include "common/models/global_config/global_config.h"
#include "common/models/local_config/local_config.h"
#include "common/models/read_failure.h"
#include "preset_fixture.h"
#include "common/models/scene_config/scene_config.h"
#include "common/models/situation/situation.h"
#include "common/models/situation_mapping_config/situation_mapping_config.h"
#include "common/models/sound_config/sound_config.h"
#include "common/models/special_config/special_config.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// What a reader that lets its errors pass raised: its type name and text; empty when it read.
struct RawFailure {
    QString type;
    QString text;
};

// Runs the callable and turns whatever it throws into text, so that a table row can compare an
// error like a value. Gives back empty strings when nothing is thrown. That matches a row whose
// errorType is null, as QString::fromLatin1 makes a null string of a null pointer and Qt counts
// null and empty strings as equal.
template <typename Read> RawFailure rawFailureOf(Read read)
{
    try {
        read();
    } catch (...) {
        // The exception pointer has to be fetched inside the handler; outside it
        // std::current_exception gives null. Catching by ellipsis also takes types that are not
        // derived from std::exception.
        const auto error = std::current_exception();
        return { errorTypeName(error), errorText(error) };
    }
    return {};
}

const char* const kParameters = R"({"buttonIndex": 2, "situation": "combat", "mood": "dark", "intensity": 0.5,
    "globalsProductionCodes": ["G1", "G2"], "globalsIntensity": 1.0, "trianglePosition": [0.2, 0.3, 0.5],
    "musicAliasProductionCode": "M1"})";

// Puts the scene text together from the id part and the parameters. The id part brings its own
// trailing comma, so an empty one leaves valid JSON without an id. The default id is in capitals
// so that reading can show the change to lower case.
Json sceneJson(const QString& parametersText = QString::fromLatin1(kParameters),
    const QString& idPart = QStringLiteral(R"("id": "0E5D1C1A-0000-1000-8000-00AA00BB00CC", )"))
{
    // Both values go in with a single arg call, which does not look for place markers in the
    // inserted text; two chained calls would replace a %2 inside the first value.
    return json(QStringLiteral(R"({%1"name": "Ambush", "listPosition": 1, "parameters": %2,
                                   "updatedTime": "2024-03-05T07:08:09.010011Z"})")
                    .arg(idPart, parametersText)
                    .toUtf8()
                    .constData());
}

// The parameters text with one key replaced, or removed when the value is null.
QString parametersWith(const char* key, const char* value)
{
    // The value is itself JSON text, so "1" gives an integer and "1.0" a real.
    return jsonText(withKey(json(kParameters), key, value));
}

} // namespace

TEST(LocalConfig, ReadsButtonIndexInWheelRangeAndLetsErrorsPass)
{
    // For rows that fail, index 0 is a filler: fromJson throws before the comparison is reached.
    // Indices 0 and 8 are the ends of the accepted range, -1 and 9 the first values beyond them. A
    // null errorText leaves the message unchecked.
    const struct {
        const char* input;
        int index;
        const char* errorType;
        const char* errorText;
    } cases[] = {
        { R"({"aliasProductionCode": "L1", "buttonIndex": 8, "displayName": "Keep"})", 8, nullptr, nullptr },
        { R"({"buttonIndex": 0})", 0, nullptr, nullptr },
        { R"({"buttonIndex": 9})", 0, "Exception", R"(Exception: Unknown buttonIndex value "9")" },
        { R"({"buttonIndex": -1})", 0, "Exception", R"(Exception: Unknown buttonIndex value "-1")" },
        { R"({"aliasProductionCode": "L1"})", 0, "NoFieldInBlockException",
            R"(JsonFormatException: No field "buttonIndex" found inside block "locals")" },
        { R"({"buttonIndex": 1.0})", 0, "UnexceptedFieldTypeException", nullptr },
        { R"({"buttonIndex": 1, "aliasProductionCode": 7})", 0, "UnexceptedFieldTypeException", nullptr },
    };
    for (const auto& c : cases) {
        const Json input = json(c.input);
        const RawFailure failure
            = rawFailureOf([&] { EXPECT_EQ(LocalConfig::fromJson(input).buttonIndex(), c.index); });
        EXPECT_EQ(failure.type, QString::fromLatin1(c.errorType)) << c.input;
        if (c.errorText != nullptr) {
            EXPECT_EQ(failure.text, QString::fromUtf8(c.errorText)) << c.input;
        }
    }
}

TEST(LocalConfig, AButtonWithOnlyAnIndexHasAnEmptyCodeAndNoLabel)
{
    // A code that is absent and one that is null both come out as the empty string, while an
    // absent displayName stays std::nullopt.
    for (const char* input :
        { R"({"buttonIndex": 3})", R"({"buttonIndex": 3, "aliasProductionCode": null})" }) {
        EXPECT_EQ(LocalConfig::fromJson(json(input)), LocalConfig(QString(), 3, std::nullopt)) << input;
    }
}

TEST(AliasConfigs, WrappingReadersWrapTheirFailuresWithTheObjectsText)
{
    // The read member is a std::function so that readers of different classes fit in one table;
    // the lambdas drop the returned object, as the error alone is of interest.
    const struct {
        const char* name;
        std::function<void(const Json&)> read;
        const char* input;
        const char* wrappedType;
    } cases[] = {
        { "sound without index", [](const Json& j) { SoundConfig::fromJson(j); },
            R"({"aliasProductionCode": "S"})", "NoFieldInBlockException" },
        { "sound label a number", [](const Json& j) { SoundConfig::fromJson(j); },
            R"({"buttonIndex": 1, "displayName": 2})", "UnexceptedFieldTypeException" },
        { "global code a list", [](const Json& j) { GlobalConfig::fromJson(j); },
            R"({"aliasProductionCode": []})", "UnexceptedFieldTypeException" },
        { "special type in capitals", [](const Json& j) { SpecialConfig::fromJson(j); },
            R"({"aliasProductionCode": "W", "type": "WinCombat"})", "ArgumentError" },
        { "special without type", [](const Json& j) { SpecialConfig::fromJson(j); },
            R"({"aliasProductionCode": "W"})", "NoFieldInBlockException" },
        { "scene not an object", [](const Json& j) { SceneConfig::fromJson(j); }, R"([1])",
            "JsonFormatException" },
    };
    for (const auto& c : cases) {
        const Json input = json(c.input);
        const ReadFailure failure = readFailureOf([&] { c.read(input); });
        ASSERT_TRUE(failure.failed) << c.name;
        EXPECT_EQ(failure.wrappedType, QString::fromLatin1(c.wrappedType)) << c.name;
        EXPECT_EQ(failure.data, jsonText(input)) << c.name;
    }
}

TEST(AliasConfigs, ReadWhatTheyNameAndEmptyCodesForNone)
{
    // Index 42 reads here, while a LocalConfig refuses 9: the wheel range does not hold for sound
    // buttons.
    EXPECT_EQ(SoundConfig::fromJson(json(R"({"aliasProductionCode": "S1", "buttonIndex": 42})")),
        SoundConfig(QStringLiteral("S1"), 42));
    EXPECT_EQ(GlobalConfig::fromJson(json(R"({"displayName": "Rain", "other": 1})")),
        GlobalConfig(QString(), QStringLiteral("Rain")));
    const SpecialConfig special = SpecialConfig::fromJson(json(R"({"type": "winCombat"})"));
    EXPECT_EQ(special.type(), SpecialType::winCombat);
    EXPECT_EQ(special.aliasProductionCode(), QString());
    EXPECT_EQ(SpecialConfig::fromJson(json(R"({"type": "loseCombat", "aliasProductionCode": null})")).type(),
        SpecialType::loseCombat);
}

TEST(AliasConfigs, AButtonForAnAliasTakesItsCodeAndName)
{
    // The alias has two codes, one in its tag and one as its variant code. The expected LOC-7
    // shows that the buttons take the tag's code, not LOC-7-V.
    const Alias alias(AliasModel({ .name = QStringLiteral("Old Harbour"),
        .tags = { QStringLiteral("aliasProductionCode=LOC-7") },
        .assetVariantProductionCode = QStringLiteral("LOC-7-V") }));
    EXPECT_EQ(LocalConfig::fromLinkedAlias(5, alias),
        LocalConfig(QStringLiteral("LOC-7"), 5, QStringLiteral("Old Harbour")));
    EXPECT_EQ(SoundConfig::fromLinkedAlias(11, alias),
        SoundConfig(QStringLiteral("LOC-7"), 11, QStringLiteral("Old Harbour")));
}

TEST(AliasConfigs, LocationAndSoundButtonsCompareByValue)
{
    EXPECT_EQ(LocalConfig(QStringLiteral("A"), 1, QStringLiteral("x")),
        LocalConfig(QStringLiteral("A"), 1, QStringLiteral("x")));
    EXPECT_NE(LocalConfig(QStringLiteral("A"), 1, QStringLiteral("x")),
        LocalConfig(QStringLiteral("A"), 1, std::nullopt));
    EXPECT_NE(SoundConfig(QStringLiteral("A"), 1), SoundConfig(QStringLiteral("A"), 2));
    EXPECT_NE(GlobalConfig(QStringLiteral("A")), GlobalConfig(QStringLiteral("B")));
}

TEST(SituationMappingConfig, NeedsAllThreeTextsAndLetsErrorsPass)
{
    // Empty texts are accepted as long as the keys are there; the failing read further down lacks
    // only combat.
    const SituationMappingConfig mapping
        = SituationMappingConfig::fromJson(json(R"({"relaxed": "", "mystical": "Eerie", "combat": ""})"));
    EXPECT_EQ(mapping.mystical(), QStringLiteral("Eerie"));
    EXPECT_EQ(mapping.relaxed(), QString());
    const RawFailure failure = rawFailureOf(
        [] { SituationMappingConfig::fromJson(json(R"({"relaxed": "a", "mystical": "b"})")); });
    EXPECT_EQ(failure.type, QStringLiteral("NoFieldInBlockException"));
    EXPECT_EQ(failure.text,
        QStringLiteral(R"(JsonFormatException: No field "combat" found inside block "situationMapping")"));
}

TEST(PresetConfigs, WritersWriteEveryKeyInOrderWithNullForNone)
{
    const MicroDateTime time = MicroDateTime::parse(QStringLiteral("2024-03-05T07:08:09.010Z"));
    // The id abc is no full UUID and the triangle adds up to 1.5, yet both are written as they
    // stand: neither the constructor nor toJson refuses them.
    const SceneConfig scene(UuidValue(QStringLiteral("abc")), QStringLiteral("S"), 2,
        Parameters({ .buttonIndex = 1,
            .situation = QStringLiteral("relaxed"),
            .mood = QStringLiteral("neutral"),
            .intensity = 1.0,
            .globalsProductionCodes = {},
            .globalsIntensity = 0.0,
            .trianglePosition = { 1.0, 0.0, 0.5 },
            .musicAliasProductionCode = std::nullopt }),
        time);
    const struct {
        Json written;
        const char* expected;
    } cases[] = {
        { LocalConfig(QStringLiteral("L"), 1).toJson(),
            R"({"aliasProductionCode":"L","buttonIndex":1,"displayName":null})" },
        { SoundConfig(QStringLiteral("S"), 4, QStringLiteral("d")).toJson(),
            R"({"aliasProductionCode":"S","buttonIndex":4,"displayName":"d"})" },
        { GlobalConfig(QStringLiteral("G")).toJson(), R"({"aliasProductionCode":"G","displayName":null})" },
        { SpecialConfig(QStringLiteral("M"), SpecialType::loseCombat).toJson(),
            R"({"aliasProductionCode":"M","type":"loseCombat"})" },
        { SituationMappingConfig(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")).toJson(),
            R"({"relaxed":"a","mystical":"b","combat":"c"})" },
        // Reals keep their fraction so that the reader, which refuses integers, takes them back.
        { scene.toJson(),
            R"({"id":"abc","name":"S","listPosition":2,"parameters":{"buttonIndex":1,"situation":"relaxed",)"
            R"("mood":"neutral","intensity":1.0,"globalsProductionCodes":[],"globalsIntensity":0.0,)"
            R"("trianglePosition":[1.0,0.0,0.5],"musicAliasProductionCode":null},)"
            R"("updatedTime":"2024-03-05T07:08:09.010Z"})" },
    };
    for (const auto& c : cases) {
        // Comparing text rather than Json values also checks the key order and the form of
        // numbers, so 1 in place of 1.0 would fail.
        EXPECT_EQ(jsonText(c.written), QString::fromLatin1(c.expected));
    }
}

TEST(SceneConfig, ReadsAndWritesBackItsObject)
{
    const Json input = sceneJson();
    const SceneConfig scene = SceneConfig::fromJson(input);
    EXPECT_EQ(scene.id().uuid(), QStringLiteral("0e5d1c1a-0000-1000-8000-00aa00bb00cc"));
    EXPECT_EQ(scene.parameters().globalsProductionCodes(),
        QStringList({ QStringLiteral("G1"), QStringLiteral("G2") }));
    EXPECT_EQ(scene.parameters().trianglePosition(), std::vector<double>({ 0.2, 0.3, 0.5 }));
    // The six fraction digits 010011 split into 10 milliseconds and 11 microseconds, and
    // microsecond() gives the second part alone.
    EXPECT_EQ(scene.updatedTime().microsecond(), 11);
    // The only change between input and output is the case of the id, so the expected text is the
    // input with that key replaced.
    Json expected = input;
    expected["id"] = "0e5d1c1a-0000-1000-8000-00aa00bb00cc";
    EXPECT_EQ(jsonText(scene.toJson()), jsonText(expected));

    EXPECT_EQ(scene.toString(),
        QStringLiteral("scene: id:0e5d1c1a-0000-1000-8000-00aa00bb00cc name:Ambush listPosition:1"));
    EXPECT_EQ(scene.parameters().toString(),
        QStringLiteral(
            "Parameters(buttonIndex: 2, situation: combat, mood: dark, intensity: 0.5, "
            "globalsProductionCodes: [G1, G2], globalsIntensity: 1.0, trianglePosition: [0.2, 0.3, "
            "0.5], musicAliasProductionCode: M1)"));
}

TEST(SceneConfig, ASceneWithoutIdGetsANewLowerCaseIdEachTimeItIsRead)
{
    // The id key is left out in the first round and null in the second. The same parsed input is
    // read twice, so a difference between the two ids can come only from the reader making a new
    // one at each call.
    for (const QString& idPart : { QString(), QStringLiteral(R"("id": null, )") }) {
        const Json input = sceneJson(QString::fromLatin1(kParameters), idPart);
        const QString first = SceneConfig::fromJson(input).id().uuid();
        const QString second = SceneConfig::fromJson(input).id().uuid();
        EXPECT_TRUE(isLowerCaseUuidV1(first)) << first.toStdString();
        EXPECT_NE(first, second);
    }
}

TEST(SceneConfig, ParametersNeedRealsWhereRealsAreRequired)
{
    // A null wrappedType marks a row that must read. Element errors differ from field errors: an
    // integer given for intensity is an unexpected field type, whereas an integer among the
    // triangle's numbers, or a number among the codes, is a failed conversion of the list.
    const struct {
        const char* name;
        QString parameters;
        const char* wrappedType;
        const char* wrappedText;
    } cases[] = {
        { "intensity 1.0", parametersWith("intensity", "1.0"), nullptr, nullptr },
        { "intensity 1", parametersWith("intensity", "1"), "UnexceptedFieldTypeException",
            "JsonFormatException: Field \"intensity\" found inside \"scenes\" has an unexpected type "
            "(Expected: [double], "
            "Found: [int])." },
        { "global intensity 0", parametersWith("globalsIntensity", "0"), "UnexceptedFieldTypeException",
            nullptr },
        { "triangle with an integer", parametersWith("trianglePosition", "[0.5, 0, 0.5]"),
            "DataConvertFailedException", nullptr },
        { "no triangle", parametersWith("trianglePosition", nullptr), "NoFieldInBlockException",
            R"(JsonFormatException: No field "trianglePosition" found inside block "scenes")" },
        { "no situation", parametersWith("situation", nullptr), "NoFieldInBlockException", nullptr },
        { "codes with a number", parametersWith("globalsProductionCodes", R"(["G", 1])"),
            "DataConvertFailedException", nullptr },
    };
    for (const auto& c : cases) {
        const ReadFailure failure = readFailureOf([&] { SceneConfig::fromJson(sceneJson(c.parameters)); });
        EXPECT_EQ(failure.failed, c.wrappedType != nullptr) << c.name;
        EXPECT_EQ(failure.wrappedType, QString::fromLatin1(c.wrappedType)) << c.name;
        if (c.wrappedText != nullptr) {
            EXPECT_TRUE(failure.text.endsWith(
                QStringLiteral("Wrapped exception: ") + QString::fromLatin1(c.wrappedText)))
                << failure.text.toStdString();
        }
    }
}

TEST(SceneConfig, OptionalParameterFieldsReadAsNone)
{
    // The cast gives both list elements the same type; a bare nullptr beside a string literal
    // would not let the list type be deduced. The null pointer removes both keys, the text null
    // sets them to JSON null.
    for (const char* value : { static_cast<const char*>(nullptr), "null" }) {
        const Json parameters = withKey(
            withKey(json(kParameters), "musicAliasProductionCode", value), "globalsProductionCodes", value);
        const Parameters read = SceneConfig::fromJson(sceneJson(jsonText(parameters))).parameters();
        EXPECT_TRUE(read.globalsProductionCodes().isEmpty());
        EXPECT_FALSE(read.musicAliasProductionCode().has_value());
    }
}

TEST(SceneConfig, SceneFieldsAreRequiredAndTheTimeMustBeIso8601)
{
    // A null value removes the key. February 30 is well formed but no real date, so it must be
    // refused and not carried over into March. An id of the wrong type fails, although an absent
    // or null id is filled in.
    const struct {
        const char* key;
        const char* value;
        const char* wrappedType;
    } cases[] = {
        { "name", nullptr, "NoFieldInBlockException" },
        { "listPosition", "1.0", "UnexceptedFieldTypeException" },
        { "parameters", "null", "UnexceptedFieldTypeException" },
        { "updatedTime", R"("yesterday")", "FormatException" },
        { "updatedTime", R"("2024-02-30T10:00:00")", "FormatException" },
        { "updatedTime", nullptr, "NoFieldInBlockException" },
        { "id", "5", "UnexceptedFieldTypeException" },
    };
    for (const auto& c : cases) {
        const Json input = withKey(sceneJson(), c.key, c.value);
        EXPECT_EQ(readFailureOf([&] { SceneConfig::fromJson(input); }).wrappedType,
            QString::fromLatin1(c.wrappedType))
            << c.key;
    }
}

TEST(SceneConfig, CopyWithKeepsTheIdAndValuesAndTakesTheTimeOfTheCopy)
{
    const SceneConfig scene = SceneConfig::fromJson(sceneJson());
    // The copy takes its time from the clock, so the exact value is unknown; the readings before
    // and after give the bounds it must lie between.
    const qint64 before = MicroDateTime::now().microsecondsSinceEpoch();
    const SceneConfig renamed = scene.copyWith(std::nullopt, QStringLiteral("Retreat"));
    const qint64 after = MicroDateTime::now().microsecondsSinceEpoch();

    EXPECT_EQ(renamed.id(), scene.id());
    EXPECT_EQ(renamed.name(), QStringLiteral("Retreat"));
    EXPECT_EQ(renamed.listPosition(), 1);
    EXPECT_EQ(jsonText(renamed.parameters().toJson()), jsonText(scene.parameters().toJson()));
    // The source time was UTC, as its text ends in Z, but the copy's is local. The bounds are
    // compared as microseconds since the epoch, which do not depend on the zone.
    EXPECT_FALSE(renamed.updatedTime().isUtc());
    EXPECT_GE(renamed.updatedTime().microsecondsSinceEpoch(), before);
    EXPECT_LE(renamed.updatedTime().microsecondsSinceEpoch(), after);

    const SceneConfig moved = scene.copyWith(5);
    EXPECT_EQ(moved.listPosition(), 5);
    EXPECT_EQ(moved.name(), QStringLiteral("Ambush"));
}

TEST(PresetConfigs, EnumerationsAndSituationsHaveTheirTextForms)
{
    // enumText puts the type name before the value, whereas the id of a Situation is the bare
    // value name.
    EXPECT_EQ(enumText(SituationId::mystical), QStringLiteral("SituationId.mystical"));
    EXPECT_EQ(enumText(SpecialType::loseCombat), QStringLiteral("SpecialType.loseCombat"));
    const Situation combat(SituationId::combat, 0.875, QStringLiteral("Action"));
    EXPECT_EQ(combat.id(), QStringLiteral("combat"));
    EXPECT_EQ(Situation::moodLabels(),
        (QStringList { QStringLiteral("Dark"), QStringLiteral("Neutral"), QStringLiteral("Bright") }));
}
