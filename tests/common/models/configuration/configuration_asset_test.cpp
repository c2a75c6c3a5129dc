/*
 * Checks how a configuration document is read into a ConfigurationAsset, which gaps get built-in
 * values, which inputs are refused and with what text, and how the asset is written back. The
 * helpers start from a complete playback object and a minimal config, and a test swaps or drops
 * the key it is about, so a failure points at that key. The history and playlist lengths also live
 * in one process-wide object that ConfigurationAsset::defaults() reads, so the fixture resets it
 * after each test.
 */
#include "common/constants/defaults.h"
#include "common/models/configuration/configuration_asset.h"
#include "common/models/read_failure.h"
#include "common/utils/asset_resources.h"
#include "support/raised.h"

#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The curves differ on purpose in which optional keys they carry: only locals gives moodFactor and
// only globals gives initialVolume. The ToString test relies on this, expecting 1.0 wherever one
// of them is missing.
const char* const kCurves = R"({
    "music": {"type": "type7", "constantNames": ["d", "s", "lo"], "constantValues": [0.2, 0.1, 0.5]},
    "combatMusic": {"type": "none", "constantNames": [], "constantValues": []},
    "locals": {"type": "type1", "moodFactor": 2, "constantNames": [], "constantValues": []},
    "globals": {"type": "none", "initialVolume": 0.5, "constantNames": [], "constantValues": []}
})";

// Marks a key to leave out of the object.
const Json kLeftOut = Json(Json::value_t::discarded);

// A playback object whose parts are all given; each test replaces the part it is about.
Json fullPlayback()
{
    // Key order matters here. The writing test compares the asset's JSON text with this object's
    // text, so moving a part makes that test fail. The numbers all differ from the built-in ones,
    // so a default that slips in shows up.
    return json(R"({
        "decisiveTransitions": {"duration": 1000},
        "indecisiveTransitions": {"duration": 2000},
        "shuffle": {"durations": [{"situation": "relaxed", "duration": 60}]},
        "smoothing": {"duration": 300, "interval": 30},
        "stackVolume": {"duration": 400, "interval": 40},
        "maxAmount": {"locals": 4, "music": 1}
    })");
}

// Builds the smallest document that reads, an id and the curves under "config", then applies the
// members in order. A member can therefore replace the id or the curves as well as add a key.
// kLeftOut removes a key, while nullptr keeps it with a JSON null, and the reader treats these two
// differently for some keys.
Json documentWith(const std::vector<std::pair<const char*, Json>>& members)
{
    Json config = Json::object();
    config["id"] = "ABC";
    config["targetCurves"] = json(kCurves);
    for (const auto& [key, value] : members) {
        if (value.is_discarded()) {
            // Erasing by key does nothing if the key isn't there, so kLeftOut may also be given
            // for a key the base config lacks.
            config.erase(key);
        } else {
            config[key] = value;
        }
    }
    Json document = Json::object();
    document["meta"] = Json::object();
    document["config"] = std::move(config);
    return document;
}

// Changes one top-level part of the full playback object and leaves the other five as they are.
// The value replaces the whole part and isn't merged: giving smoothing as {"interval": 10} also
// takes its duration away.
Json playbackWith(const char* key, const Json& value)
{
    Json playback = fullPlayback();
    if (value.is_discarded()) {
        playback.erase(key);
    } else {
        playback[key] = value;
    }
    return playback;
}

ConfigurationAsset readPlayback(const Json& playback)
{
    return ConfigurationAsset::fromJson(documentWith({ { "playback", playback } }));
}

// Restores the process-wide lengths that a test changes.
class ConfigurationAssetTest : public ::testing::Test {
protected:
    // GoogleTest runs this after each test of the fixture, even when an assertion has failed, so a
    // changed length can't leak into the next test. Assigning a fresh object resets the history
    // along with both lengths.
    void TearDown() override { musicPlaylistValues() = MusicPlaylistValues(); }
};

} // namespace

// Pins the built-in numbers themselves. Other tests compare with AppPlaybackConfig::defaults() and
// would still pass if one of these values changed by accident.
TEST_F(ConfigurationAssetTest, TheBuiltInPlaybackBlockAndProcessWideLengths)
{
    const MusicPlaylistValues values;
    EXPECT_TRUE(values.musicHistory.isEmpty());
    EXPECT_EQ(values.musicHistoryLength, 3);
    EXPECT_EQ(values.playlistLength, 5);

    const AppPlaybackConfig playback = AppPlaybackConfig::defaults();
    EXPECT_EQ(playback.decisiveTransitions().duration(), 4000);
    EXPECT_EQ(playback.indecisiveTransitions().duration(), 15000);
    EXPECT_EQ(playback.shuffle().durations(),
        (ShuffleDurations {
            { "relaxed", 900 }, { "sinister", 600 }, { "mystical", 600 }, { "combat", 300 } }));
    EXPECT_EQ(playback.smoothing().duration(), 2000);
    EXPECT_EQ(playback.smoothing().interval(), 50);
    EXPECT_EQ(playback.stackVolume().duration(), 2000);
    EXPECT_EQ(playback.stackVolume().interval(), 500);
    EXPECT_EQ(playback.maxAmount().locals(), 3);
    EXPECT_EQ(playback.maxAmount().music(), 2);
}

TEST_F(ConfigurationAssetTest, AConfigWithOnlyIdAndCurvesTakesTheBuiltInPlayback)
{
    const ConfigurationAsset asset = ConfigurationAsset::fromJson(documentWith({}));
    // The document holds "ABC", so this passes because ids that differ only in letter case count
    // as the same id.
    EXPECT_EQ(asset.id(), UuidValue(QStringLiteral("abc")));
    EXPECT_EQ(asset.playback(), AppPlaybackConfig::defaults());
    EXPECT_EQ(asset.targetCurves(), TargetCurves::fromJson(json(kCurves)));
    // Lengths missing from the document stay absent. They aren't filled from the process-wide
    // values, unlike in an asset made by ConfigurationAsset::defaults().
    EXPECT_FALSE(asset.musicHistoryLength().has_value());
    EXPECT_FALSE(asset.playlistLength().has_value());
    EXPECT_FALSE(asset.orrinAssetVariantHash().has_value());
    EXPECT_FALSE(asset.orrinAssetVariantId().has_value());
    EXPECT_FALSE(asset.orrinAssetVariantProductionCode().has_value());
    EXPECT_FALSE(asset.orrinAssetVariantType().has_value());
    // This getter answers srconfig even though the stored variant type, checked one line above, is
    // absent. The stored one is set by copyWith.
    EXPECT_EQ(asset.getAssetVariantType(), AssetVariantType::srconfig);
}

TEST_F(ConfigurationAssetTest, ReadsEveryPartOfAGivenPlaybackBlock)
{
    const AppPlaybackConfig playback = readPlayback(fullPlayback()).playback();
    EXPECT_EQ(playback,
        AppPlaybackConfig(AppPlaybackDecisiveTransitionsConfig(1000),
            AppPlaybackIndecisiveTransitionsConfig(2000), AppPlaybackShuffleConfig({ { "relaxed", 60 } }),
            AppPlaybackSmoothingConfig(300, 30), AppPlaybackStackVolumeConfig(400, 40),
            AppPlaybackMaxAmountConfig(4, 1)));
    // The playback block survives a trip through its own JSON, so toJson must write key names and
    // number types that fromJson accepts.
    EXPECT_EQ(AppPlaybackConfig::fromJson(playback.toJson()), playback);
}

// Separates three kinds of gap: a missing key, a missing part and a null. For the transitions and
// smoothing, a missing key takes its own default and leaves its neighbour alone, so {"interval":
// 10} gives 2000 and 10. maxAmount follows different rules, shown at the end.
TEST_F(ConfigurationAssetTest, DefaultsApplyToAbsentKeysOnly)
{
    // Absent parts and keys take their defaults.
    EXPECT_EQ(readPlayback(playbackWith("decisiveTransitions", json("{}"))).playback().decisiveTransitions(),
        AppPlaybackDecisiveTransitionsConfig(4000));
    EXPECT_EQ(
        readPlayback(playbackWith("indecisiveTransitions", json("{}"))).playback().indecisiveTransitions(),
        AppPlaybackIndecisiveTransitionsConfig(15000));
    EXPECT_EQ(readPlayback(playbackWith("smoothing", json(R"({"interval": 10})"))).playback().smoothing(),
        AppPlaybackSmoothingConfig(2000, 10));
    // Leaving out the whole maxAmount part, or setting it to null, gives the built-in 3 and 2.
    // Once the object is present, its missing keys stay absent and no longer become 3 and 2.
    EXPECT_EQ(readPlayback(playbackWith("maxAmount", kLeftOut)).playback().maxAmount(),
        AppPlaybackMaxAmountConfig(3, 2));
    EXPECT_EQ(readPlayback(playbackWith("maxAmount", nullptr)).playback().maxAmount(),
        AppPlaybackMaxAmountConfig(3, 2));
    // A present object without the keys leaves both absent, as null values do.
    EXPECT_EQ(readPlayback(playbackWith("maxAmount", json("{}"))).playback().maxAmount(),
        AppPlaybackMaxAmountConfig(std::nullopt, std::nullopt));
    EXPECT_EQ(readPlayback(playbackWith("maxAmount", json(R"({"locals": null, "music": 5})")))
                  .playback()
                  .maxAmount(),
        AppPlaybackMaxAmountConfig(std::nullopt, 5));
}

// Fixes the exact error texts, which name both the field and the block it was looked for in. There
// are two forms: "No field" for a required key that is missing, and "unexpected type" for a value
// of the wrong kind. A missing "config" takes the second form and is reported as Null.
TEST_F(ConfigurationAssetTest, PresentValuesOfTheWrongTypeFail)
{
    // Some cases are near misses of accepted input. 4000.0 is a whole number but still a double,
    // so it is refused where an int is expected. A null duration fails although a missing one
    // would take its default, and a length given as the number 7 fails because lengths are read
    // from texts.
    const struct {
        Json document;
        const char* error;
    } cases[] = {
        { documentWith({ { "playback", nullptr } }),
            "JsonFormatException: Field \"playback\" found inside \"config\" has an unexpected type "
            "(Expected: [Map<String, dynamic>], Found: [Null])." },
        { documentWith(
              { { "playback", playbackWith("decisiveTransitions", json(R"({"duration": null})")) } }),
            "JsonFormatException: Field \"duration\" found inside \"decisiveTransitions\" has an unexpected "
            "type "
            "(Expected: [int], Found: [Null])." },
        { documentWith({ { "playback", playbackWith("smoothing", json(R"({"duration": 4000.0})")) } }),
            "JsonFormatException: Field \"duration\" found inside \"smoothing\" has an unexpected type "
            "(Expected: [int], Found: [double])." },
        { documentWith({ { "playback", playbackWith("shuffle", kLeftOut) } }),
            "JsonFormatException: No field \"shuffle\" found inside block \"playback\"" },
        { documentWith({ { "playback", playbackWith("maxAmount", json("[3, 2]")) } }),
            "JsonFormatException: Field \"maxAmount\" found inside \"playback\" has an unexpected type "
            "(Expected: [Map<String, dynamic>], Found: [List<dynamic>])." },
        { documentWith(
              { { "playback", playbackWith("shuffle", json(R"({"durations": [{"situation": "x"}]})")) } }),
            "JsonFormatException: No field \"duration\" found inside block \"shuffle\"" },
        { documentWith({ { "musicHistoryLength", 7 } }),
            "JsonFormatException: Field \"musicHistoryLength\" found inside \"config\" has an unexpected "
            "type "
            "(Expected: [String], Found: [int])." },
        { documentWith({ { "targetCurves", kLeftOut } }),
            "JsonFormatException: No field \"targetCurves\" found inside block \"config\"" },
        { json(R"({"meta": {}})"),
            "JsonFormatException: Field \"config\" found inside \"ConfigurationAsset\" has an unexpected "
            "type "
            "(Expected: [Map<String, dynamic>], Found: [Null])." },
        { json(R"({"config": "ABC"})"),
            "JsonFormatException: Field \"config\" found inside \"ConfigurationAsset\" has an unexpected "
            "type "
            "(Expected: [Map<String, dynamic>], Found: [String])." },
    };
    for (const auto& c : cases) {
        // The document is printed on a mismatch, because the loop gives no other hint of which
        // case failed.
        EXPECT_EQ(raisedText([&] { ConfigurationAsset::fromJson(c.document); }), QString::fromUtf8(c.error))
            << jsonText(c.document).toStdString();
    }
}

// Errors inside stackVolume and maxAmount are reported differently from those in the other parts:
// the original exception is wrapped together with the JSON text of the broken part. This holds for
// faults within the object. A maxAmount that isn't an object at all fails with the plain error
// shown in the previous test.
TEST_F(ConfigurationAssetTest, ABrokenStackVolumeOrMaxAmountIsWrappedWithItsText)
{
    // The object texts are written without spaces because each one is later compared letter for
    // letter with the text carried by the failure.
    const struct {
        const char* part;
        const char* object;
        const char* wrapped;
    } cases[] = {
        { "stackVolume", R"({"duration":2000})", "NoFieldInBlockException" },
        { "stackVolume", R"({"duration":2000,"interval":500.0})", "UnexceptedFieldTypeException" },
        { "stackVolume", R"({"duration":null,"interval":500})", "UnexceptedFieldTypeException" },
        { "maxAmount", R"({"locals":"3"})", "UnexceptedFieldTypeException" },
    };
    for (const auto& c : cases) {
        const ReadFailure failure
            = readFailureOf([&] { readPlayback(playbackWith(c.part, json(c.object))); });
        EXPECT_TRUE(failure.failed) << c.object;
        EXPECT_EQ(failure.wrappedType, QString::fromLatin1(c.wrapped)) << c.object;
        // The failure carries the text of the broken part alone, not of the whole playback block
        // or document.
        EXPECT_EQ(failure.data, QString::fromLatin1(c.object));
        EXPECT_TRUE(failure.hasStack);
    }
}

// A situation listed twice is merged into one entry. Combat comes with 300, then again with 120
// after relaxed, and the result is combat 120 followed by relaxed 900. The stored lists read by
// AppPlaybackConfigMapper work the other way round and keep the first duration.
TEST_F(ConfigurationAssetTest, ShuffleKeepsTheFirstPositionAndTheLastDuration)
{
    const Json shuffle = json(R"({"durations": [
        {"situation": "combat", "duration": 300}, {"situation": "relaxed", "duration": 900},
        {"situation": "combat", "duration": 120}]})");
    EXPECT_EQ(readPlayback(playbackWith("shuffle", shuffle)).playback().shuffle().durations(),
        (ShuffleDurations { { "combat", 120 }, { "relaxed", 900 } }));
    // An empty list is a valid choice and stays empty, so the four built-in situations aren't put
    // in its place.
    EXPECT_TRUE(readPlayback(playbackWith("shuffle", json(R"({"durations": []})")))
                    .playback()
                    .shuffle()
                    .durations()
                    .isEmpty());
}

// Text that isn't a whole number in the qint64 range gives an absent length and raises nothing,
// unlike a JSON value of the wrong type. Spaces around the number, a sign and a 0x prefix are
// accepted: " 0x1F " is 1 * 16 + 15 = 31.
TEST_F(ConfigurationAssetTest, LengthsAreReadFromIntegerLiterals)
{
    // The last hexadecimal pair marks the edge of the range. 0x8000000000000000 is 2^63, one more
    // than the largest qint64, so it gives no value, but with a minus sign it is exactly the
    // smallest qint64. The sign has to count before the range is judged.
    const std::vector<std::pair<Json, std::optional<qint64>>> cases {
        { "7", 7 },
        { " 0x1F ", 31 },
        { "-3", -3 },
        { "+12", 12 },
        { "-0x10", -16 },
        { "abc", std::nullopt },
        { "", std::nullopt },
        { "7.5", std::nullopt },
        { "0x", std::nullopt },
        { "99999999999999999999", std::nullopt },
        { "0x8000000000000000", std::nullopt },
        { "-0x8000000000000000", std::numeric_limits<qint64>::min() },
        { nullptr, std::nullopt },
    };
    for (const auto& [text, length] : cases) {
        // Both lengths get the same text, which holds them to the same parsing rules.
        const ConfigurationAsset asset = ConfigurationAsset::fromJson(
            documentWith({ { "musicHistoryLength", text }, { "playlistLength", text } }));
        EXPECT_EQ(asset.musicHistoryLength(), length) << jsonText(text).toStdString();
        EXPECT_EQ(asset.playlistLength(), length) << jsonText(text).toStdString();
    }
}

// Writing isn't the mirror image of reading. toJson returns the bare config object without the
// "config" level around it, and writes the lengths as numbers or null, while fromJson wants them
// as texts.
TEST_F(ConfigurationAssetTest, WritesTheConfigObjectWithLengthsAsNumbers)
{
    const ConfigurationAsset asset = ConfigurationAsset::fromJson(
        documentWith({ { "playback", fullPlayback() }, { "musicHistoryLength", "4" } }));
    const Json written = asset.toJson();
    // Compared as text, so key order counts too. The id comes out as "abc" although "ABC" was
    // read, and the absent playlistLength is written as null instead of being dropped.
    EXPECT_EQ(jsonText(written),
        QStringLiteral(R"({"id":"abc","playback":)") + jsonText(fullPlayback())
            + QStringLiteral(R"(,"targetCurves":)") + jsonText(asset.targetCurves().toJson())
            + QStringLiteral(R"(,"musicHistoryLength":4,"playlistLength":null})"));

    // Read back (lengths left out: they are read from texts only).
    Json document = Json::object();
    // The written object has to be put back under "config" before it can be read. No "meta" is
    // added, so the reader doesn't need one.
    document["config"] = written;
    document["config"].erase("musicHistoryLength");
    document["config"].erase("playlistLength");
    const ConfigurationAsset reread = ConfigurationAsset::fromJson(document);
    EXPECT_EQ(reread.playback(), asset.playback());
    EXPECT_EQ(reread.targetCurves(), asset.targetCurves());
    EXPECT_EQ(reread.id(), asset.id());
}

TEST_F(ConfigurationAssetTest, ToStringGivesFourLines)
{
    // The inputs are picked so that present and absent values both appear: an empty maxAmount
    // prints two nulls, the playlist length is not given, and the third copyWith argument leaves
    // the production code null.
    const ConfigurationAsset asset = ConfigurationAsset::fromJson(
        documentWith({ { "playback", playbackWith("maxAmount", json("{}")) },
            { "musicHistoryLength",
                "4" } })).copyWith(QStringLiteral("h1"), 42, std::nullopt);
    // Neighbouring literals join into one string, so the line breaks in the source mean nothing
    // and the three \n make the four lines. Factors print as decimals: a moodFactor of 2 in the
    // document appears as 2.0.
    EXPECT_EQ(asset.toString(),
        QStringLiteral(
            "uuid:abc, musicHistoryLength:4, playlistLength:null\n"
            "orrinHash:h1, AVId:42, PC:null\n"
            "Playback: decisiveTransitions:{duration: 1000}, indecisiveTransitions:{duration: 2000}, "
            "shuffle:{durations: [{situation: relaxed, duration: 60}]}, smoothing:{duration: 300, interval: "
            "30}, "
            "stackVolume:{duration: 400, interval: 40}, maxAmount:{locals: null, music: null}\n"
            "Target curves: {music: {initialVolume: 1.0, type: type7, moodFactor: 1.0, moodFactors: [], "
            "constantNames: [d, s, lo], constantValues: [0.2, 0.1, 0.5]}, "
            "combatMusic: {initialVolume: 1.0, type: none, moodFactor: 1.0, moodFactors: [], constantNames: "
            "[], "
            "constantValues: []}, "
            "locals: {initialVolume: 1.0, type: type1, moodFactor: 2.0, moodFactors: [], constantNames: [], "
            "constantValues: []}, "
            "globals: {initialVolume: 0.5, type: none, moodFactor: 1.0, moodFactors: [], constantNames: [], "
            "constantValues: []}}"));
}

// An absent argument to copyWith means "keep the old value", so std::nullopt can't be used to
// clear one. The asset read from JSON starts without a variant type, and the copy has srconfig
// without it being passed.
TEST_F(ConfigurationAssetTest, CopyWithReplacesOnlyWhatIsGivenAndSetsTheKind)
{
    const ConfigurationAsset installed = ConfigurationAsset::fromJson(
        documentWith(
            { { "playlistLength", "9" } })).copyWith(QStringLiteral("hash"), 17, QStringLiteral("CFG-1"));
    EXPECT_EQ(installed.orrinAssetVariantHash(), QStringLiteral("hash"));
    EXPECT_EQ(installed.orrinAssetVariantId(), 17);
    EXPECT_EQ(installed.orrinAssetVariantProductionCode(), QStringLiteral("CFG-1"));
    EXPECT_EQ(installed.orrinAssetVariantType(), AssetVariantType::srconfig);

    // Only the production code is given, so the hash and id must come from the earlier copy, and
    // the type must still be set.
    const ConfigurationAsset renamed
        = installed.copyWith(std::nullopt, std::nullopt, QStringLiteral("CFG-2"));
    EXPECT_EQ(renamed.orrinAssetVariantHash(), QStringLiteral("hash"));
    EXPECT_EQ(renamed.orrinAssetVariantId(), 17);
    EXPECT_EQ(renamed.orrinAssetVariantProductionCode(), QStringLiteral("CFG-2"));
    EXPECT_EQ(renamed.orrinAssetVariantType(), AssetVariantType::srconfig);
    EXPECT_EQ(renamed.id(), installed.id());
    EXPECT_EQ(renamed.playlistLength(), 9);
    EXPECT_EQ(renamed.playback(), installed.playback());
}

TEST_F(ConfigurationAssetTest, DefaultsHaveANewTimeBasedIdAndTheCurrentLengths)
{
    // 6 differs from the built-in 3, which proves that defaults() reads the current process-wide
    // value. The playlist length isn't touched and stays at 5.
    musicPlaylistValues().musicHistoryLength = 6;
    const ConfigurationAsset first = ConfigurationAsset::defaults();
    const ConfigurationAsset second = ConfigurationAsset::defaults();
    // Each call makes its own id, so two default configurations never stand for the same one here.
    // Code that needs one fixed default has to keep the asset it got.
    EXPECT_NE(first.id(), second.id());
    for (const ConfigurationAsset* asset : { &first, &second }) {
        const QString id = asset->uuid().uuid();
        EXPECT_EQ(id, id.toLower());
        EXPECT_EQ(QUuid::fromString(id).version(), QUuid::Time) << id.toStdString();
        EXPECT_EQ(asset->playback(), AppPlaybackConfig::defaults());
        EXPECT_EQ(asset->targetCurves(), TargetCurves::defaults());
        EXPECT_EQ(asset->musicHistoryLength(), 6);
        EXPECT_EQ(asset->playlistLength(), 5);
        // A default asset hasn't been through copyWith, so it carries no variant type.
        EXPECT_FALSE(asset->orrinAssetVariantType().has_value());
    }
}

TEST_F(ConfigurationAssetTest, TheShippedDefaultConfigurationReads)
{
    // Has to come before the file is opened, because a path starting with ":/" is looked up among
    // the registered Qt resources.
    initAssetResources();
    QFile file(QStringLiteral(":/assets/config/default.srconfig"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ConfigurationAsset asset = ConfigurationAsset::fromJson(parseJson(file.readAll()));
    // QUuid::fromString returns a null id for malformed text, so this checks that the shipped id
    // is a well-formed UUID.
    EXPECT_FALSE(QUuid::fromString(asset.uuid().uuid()).isNull());
    // The shipped file and the built-in values in code must agree. Changing a default in one place
    // means changing it in the other.
    EXPECT_EQ(asset.playback(), AppPlaybackConfig::defaults());
    EXPECT_EQ(asset.musicHistoryLength(), 3);
    EXPECT_EQ(asset.playlistLength(), 5);
    // Every curve gives a usable target over the whole intensity range.
    for (const Formula* curve : { &asset.targetCurves().music(), &asset.targetCurves().combatMusic(),
             &asset.targetCurves().locals(), &asset.targetCurves().globals() }) {
        // Tests both ends and the middle of the range. The lower bound is strict, so a curve that
        // falls to exactly 0 at some tested intensity fails, while 1.0 is allowed.
        for (const double intensity : { 0.0, 0.5, 1.0 }) {
            const double target = curve->evaluate(intensity);
            EXPECT_GT(target, 0.0);
            EXPECT_LE(target, 1.0);
        }
    }
}
