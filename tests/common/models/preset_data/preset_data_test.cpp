/*
 * Tests how a preset document is read, defaulted, written, compared and copied, and how a new or
 * factory preset is made. Several reader tests start from a small document that reads and change
 * one key, while the round trip starts from the full preset of the fixture. Two rules shape many
 * of the checks: equality compares scenes as objects, so two separate reads of a document with
 * scenes differ, and a failed read carries the whole document as its data. The factory tests write
 * a file to a temporary directory and wait for the task that loads it.
 */
#include "common/models/special_config/constants_global.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/preset_data/preset_data.h"
#include "common/models/preset_data/preset_data_factory.h"
#include "common/utils/task_utils.h"
#include "preset_fixture.h"
#include "support/reported_errors.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// A document whose "preset" object is the minimal one with one key changed (removed when the
// value is null).
Json minimalDocumentWith(const char* key = nullptr, const char* value = nullptr)
{
    // Keys beyond these five have defaults or read as none, so they are left out. The lists are
    // empty, which also lets two presets read apart compare equal, as there are no scene objects
    // to differ.
    Json document
        = json(R"({"preset": {"id": "abc", "locals": [], "globals": [], "scenes": [], "special": []}})");
    if (key != nullptr) {
        document["preset"] = withKey(document["preset"], key, value);
    }
    return document;
}

QStringList tagTexts(const PresetData& preset)
{
    return preset.tags().asKeyValueList();
}

QString writeFile(const QTemporaryDir& dir, const QByteArray& content)
{
    // The name is fixed, so a second call in the same directory overwrites the first file.
    const QString path = dir.filePath(QStringLiteral("factory.srpreset"));
    QFile file(path);
    // EXPECT is used because ASSERT needs a function that returns void. The QFile closes as it
    // leaves scope, so the content is written out before a caller opens the path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
}

} // namespace

TEST(PresetData, AbsentKeysTakeTheirDefaults)
{
    const PresetData preset = PresetData::fromJson(minimalDocumentWith());
    EXPECT_EQ(preset.uuid().uuid(), QStringLiteral("abc"));
    EXPECT_EQ(preset.defaultLocalButtonInt(), 0);
    EXPECT_EQ(preset.soundPanelName(), QStringLiteral("Sounds"));
    EXPECT_EQ(preset.locsitPanelName(), QStringLiteral("Locations"));
    EXPECT_EQ(preset.defaultSituation(), QStringLiteral("relaxed"));
    EXPECT_EQ(preset.defaultDisplayName(), QStringLiteral("My Preset"));
    EXPECT_FALSE(preset.skinAliasProductionCode().has_value());
    EXPECT_TRUE(preset.tags().isEmpty());
    EXPECT_TRUE(preset.sounds().empty());
    EXPECT_TRUE(preset.situationMapping().empty());
    EXPECT_TRUE(preset.specials().empty());
    EXPECT_FALSE(preset.aliasProductionCode().has_value());
    EXPECT_FALSE(preset.assetVariantId().has_value());
    EXPECT_EQ(preset.getAssetVariantType(), AssetVariantType::preset);
}

TEST(PresetData, ReaderTellsAbsentFromNull)
{
    // Null tells three kinds of key apart: a defaulted text or number refuses it, though leaving
    // the key out is fine; skinAliasProductionCode, sounds, situationMapping and tags take it as
    // none; special refuses both null and absence. Rows with a null wrappedType must read without
    // error.
    const struct {
        const char* key;
        const char* value;
        const char* wrappedType;
    } cases[] = {
        { "defaultLocal", "null", "UnexceptedFieldTypeException" },
        { "soundPanelName", "null", "UnexceptedFieldTypeException" },
        { "defaultDisplayName", "7", "UnexceptedFieldTypeException" },
        { "skinAliasProductionCode", "null", nullptr },
        { "sounds", "null", nullptr },
        { "situationMapping", "null", nullptr },
        { "tags", "null", nullptr },
        { "tags", R"(["category=User", 3])", "DataConvertFailedException" },
        { "special", nullptr, "NoFieldInBlockException" },
        { "special", "null", "UnexceptedFieldTypeException" },
        { "locals", R"([{"buttonIndex": 1}, 2])", "UnexceptedFieldTypeException" },
        { "scenes", nullptr, "NoFieldInBlockException" },
        { "globals", nullptr, "NoFieldInBlockException" },
        { "id", nullptr, "NoFieldInBlockException" },
        { "id", "12", "UnexceptedFieldTypeException" },
    };
    for (const auto& c : cases) {
        const Json document = minimalDocumentWith(c.key, c.value);
        const ReadFailure failure = readFailureOf([&] { PresetData::fromJson(document); });
        EXPECT_EQ(failure.wrappedType, QString::fromLatin1(c.wrappedType))
            << c.key << " " << (c.value ? c.value : "");
        if (failure.failed) {
            // The whole document, not just the preset object, is the error's data.
            EXPECT_EQ(failure.data, jsonText(document)) << c.key;
        }
    }
    const ReadFailure noPreset
        = readFailureOf([] { PresetData::fromJson(json(R"({"meta": {}, "preset": []})")); });
    EXPECT_EQ(noPreset.wrappedType, QStringLiteral("UnexceptedFieldTypeException"));
}

TEST(PresetData, AFailingThirdSceneFailsTheWholeRead)
{
    Json document = fullPreset().toJsonWithMeta(PresetMetadataBlock(2));
    // Adds a copy of the first scene whose intensity is the integer 1, which the scene reader
    // refuses. The good scenes before it do not help: a preset is read whole or not at all.
    Json third = document["preset"]["scenes"][0];
    third["parameters"]["intensity"] = 1;
    document["preset"]["scenes"].push_back(third);
    const ReadFailure failure = readFailureOf([&] { PresetData::fromJson(document); });
    ASSERT_TRUE(failure.failed);
    // The scene reader wrapped it first, the preset reader once more.
    EXPECT_EQ(failure.wrappedType, QStringLiteral("SRWrappedException"));
    EXPECT_TRUE(failure.text.contains(QStringLiteral(R"(Field "intensity" found inside "scenes")")));
    EXPECT_EQ(failure.data, jsonText(document));
}

TEST(PresetData, UpperCaseIdsAreTakenInLowerCase)
{
    const PresetData upper = PresetData::fromJson(minimalDocumentWith("id", R"("AB-CD")"));
    EXPECT_EQ(upper.uuid().uuid(), QStringLiteral("ab-cd"));
    EXPECT_EQ(upper.id(), UuidValue(QStringLiteral("ab-cd")));
    EXPECT_EQ(upper, PresetData::fromJson(minimalDocumentWith("id", R"("ab-cd")")));
}

TEST(PresetData, MetaIsNotRead)
{
    Json versionOne = minimalDocumentWith();
    versionOne["meta"] = json(R"({"type": "preset", "version": 1})");
    EXPECT_EQ(PresetData::fromJson(versionOne), PresetData::fromJson(minimalDocumentWith()));
}

TEST(PresetData, WritesTheFileAndReadsItBackWithoutTheBackEndFields)
{
    const PresetData original = fullPreset();
    const QByteArray text
        = dumpJson(original.toJsonWithMeta(PresetMetadataBlock(PresetMetadataBlock::kCurrentVersion)));
    EXPECT_TRUE(text.startsWith(
        R"({"meta":{"type":"preset","version":2},"preset":{"id":"5b0c9a10-1d2e-11ef-9a3b-0242ac120002",)"
        R"("aliasProductionCode":"PRE-1","orrinAssetVariantHash":"hash-1",)"
        R"("orrinAssetVariantProductionCode":"PRE-1-V","defaultLocal":4,)"))
        << text.constData();
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_FALSE(text.contains("assetVariantId"));
    // Whole reals are written with a fraction; as 0 and 1 they would come back as integers and the
    // scene reader would refuse them.
    EXPECT_TRUE(text.contains(R"("globalsIntensity":0.0,"trianglePosition":[0.0,1.0,0.0])"));
    EXPECT_TRUE(text.contains(R"("updatedTime":"2024-05-01T10:20:30.123456Z")"));
    EXPECT_TRUE(text.contains(R"("updatedTime":"2024-05-02T08:00:00.000007")"));

    // The alias code, the variant hash and the variant code are written to the file but not taken
    // back by the reader; assetVariantId is not even written.
    const PresetData read = PresetData::fromJson(parseJson(text));
    EXPECT_FALSE(read.aliasProductionCode().has_value());
    EXPECT_FALSE(read.assetVariantId().has_value());
    EXPECT_FALSE(read.orrinAssetVariantHash().has_value());
    EXPECT_FALSE(read.orrinAssetVariantProductionCode().has_value());
    // Every other field as written: writing it again gives the same object but for those keys.
    Json expected = original.toJson();
    for (const char* key :
        { "aliasProductionCode", "orrinAssetVariantHash", "orrinAssetVariantProductionCode" }) {
        // The writer gives a null for none instead of dropping the key, so the expected text has
        // null there and not a gap.
        expected[key] = nullptr;
    }
    EXPECT_EQ(jsonText(read.toJson()), jsonText(expected));
    EXPECT_EQ(read.locsitPanelName(), QStringLiteral("Places"));
    EXPECT_EQ(tagTexts(read), tagTexts(original));
}

TEST(PresetData, EqualityLeavesOutLocsitNameSpecialsAndTagsAndComparesScenesByIdentity)
{
    const PresetData preset = PresetData::fromJson(json(kFullPresetDocument));
    PresetData::Changes others;
    others.specials = std::vector<SpecialConfigRef>();
    others.tagsAsStringList = QStringList { QStringLiteral("category=Factory") };
    // The panel name is changed in the document and the result read again. copyWith then puts back
    // the original scene and mapping objects, as newly read scenes would make the presets unequal
    // whatever the panel name.
    Json otherLocsit = preset.toJsonWithMeta(PresetMetadataBlock(2));
    otherLocsit["preset"]["locsitPanelName"] = "Elsewhere";
    const PresetData relabelled
        = PresetData::fromJson(otherLocsit)
              .copyWith({ .scenes = preset.scenes(), .situationMapping = preset.situationMapping() });

    EXPECT_EQ(preset.copyWith(others), preset);
    EXPECT_EQ(relabelled, preset);

    PresetData::Changes name;
    name.defaultDisplayName = QStringLiteral("Other");
    EXPECT_NE(preset.copyWith(name), preset);
    PresetData::Changes local;
    // Makes a difference because the full preset has more than one local button; a list with the
    // first alone is shorter.
    local.locals = std::vector<LocalConfig> { preset.locals().front() };
    EXPECT_NE(preset.copyWith(local), preset);
    // Read apart, the same scenes are other scenes.
    EXPECT_NE(PresetData::fromJson(json(kFullPresetDocument)), preset);
}

TEST(PresetData, CopyWithoutChangesIsEqualAndHoldsNewListsOfTheSameElements)
{
    const PresetData preset = fullPreset();
    const PresetData copy = preset.copyWith();
    EXPECT_EQ(copy, preset);
    // Different data pointers show new list storage, while the equal scene lists below hold the
    // same scene objects. Adding to or removing from one list therefore cannot reach the other.
    EXPECT_NE(copy.locals().data(), preset.locals().data());
    EXPECT_NE(copy.scenes().data(), preset.scenes().data());
    EXPECT_EQ(copy.scenes(), preset.scenes());
    EXPECT_EQ(copy.specials(), preset.specials());
    EXPECT_EQ(copy.situationMapping(), preset.situationMapping());
    EXPECT_EQ(copy.locsitPanelName(), QStringLiteral("Places"));
    EXPECT_EQ(copy.defaultSituation(), QStringLiteral("combat"));
    EXPECT_EQ(tagTexts(copy), tagTexts(preset));
}

TEST(PresetData, CopyWithReplacesWhatIsGivenAndParsesNewTags)
{
    PresetData::Changes changes;
    changes.id = UuidValue(QStringLiteral("new-id"));
    // An empty string is a given value, not an absent one: the copy's code is set and empty, and
    // would compare unequal to QString() if it were none.
    changes.skinAliasProductionCode = QString();
    changes.defaultLocalButtonInt = 2;
    changes.orrinAssetVariantProductionCode = QStringLiteral("PC-2");
    // New tags replace the old list as a whole; they are not added to it.
    changes.tagsAsStringList
        = QStringList { QStringLiteral("category=Factory"), QStringLiteral("universe=Sky") };
    const PresetData copy = fullPreset().copyWith(changes);
    EXPECT_EQ(copy.uuid().uuid(), QStringLiteral("new-id"));
    EXPECT_EQ(copy.skinAliasProductionCode(), QString());
    EXPECT_EQ(copy.defaultLocalButtonInt(), 2);
    EXPECT_EQ(copy.orrinAssetVariantProductionCode(), QStringLiteral("PC-2"));
    EXPECT_EQ(copy.orrinAssetVariantHash(), QStringLiteral("hash-1"));
    EXPECT_EQ(tagTexts(copy), changes.tagsAsStringList);
}

TEST(PresetData, MalformedTagsAreReportedAndLeftOut)
{
    // Set up before the read so that it can collect what reading reports. A tag needs exactly one
    // equals sign: a=b=c has two and the text "none" lacks it. Both are reported and dropped
    // without failing the read, unlike a number in the list.
    ReportedErrors reported;
    const PresetData preset
        = PresetData::fromJson(minimalDocumentWith("tags", R"(["category=User", "a=b=c", "none"])"));
    EXPECT_EQ(tagTexts(preset), QStringList { QStringLiteral("category=User") });
    const QStringList texts = reported.texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(0).startsWith(QStringLiteral("SRAliasTagHandler: Malformed alias tag: a=b=c")))
        << texts.at(0).toStdString();
    // The report names the preset, here by its default name, as the document gives no other.
    EXPECT_TRUE(texts.at(0).contains(QStringLiteral("My Preset")));
}

TEST(PresetData, AnEmptyPresetIsAUserPresetOfItsUniverseWithTheDefaultSpecials)
{
    const PresetData first = PresetData::empty(QStringLiteral("Sea"));
    const PresetData second = PresetData::empty(QStringLiteral("Sea"));
    EXPECT_EQ(
        tagTexts(first), (QStringList { QStringLiteral("category=User"), QStringLiteral("universe=Sea") }));
    const QRegularExpression name(QStringLiteral("^Empty Preset (\\d+)$"));
    const auto match = name.match(first.defaultDisplayName());
    ASSERT_TRUE(match.hasMatch()) << first.defaultDisplayName().toStdString();
    // The limit is 1073741823. Reading as long long matters: toInt gives 0 for a number past its
    // range, and that would pass the check.
    EXPECT_LE(match.captured(1).toLongLong(), 0x3FFFFFFF);
    EXPECT_TRUE(isLowerCaseUuidV1(first.uuid().uuid()));
    EXPECT_NE(first.uuid(), second.uuid());

    ASSERT_EQ(first.specials().size(), 2U);
    EXPECT_EQ(first.specials()[0]->type(), SpecialType::winCombat);
    EXPECT_EQ(first.specials()[0]->aliasProductionCode(), QStringLiteral("XLNV02-A1"));
    EXPECT_EQ(first.specials()[1]->type(), SpecialType::loseCombat);
    EXPECT_EQ(first.specials()[1]->aliasProductionCode(), QStringLiteral("RWKC05-A1"));
    EXPECT_EQ(first.specials(), ConstantsGlobal::defaultSpecial());

    EXPECT_EQ(first.defaultLocalButtonInt(), 0);
    EXPECT_EQ(first.defaultSituation(), QStringLiteral("relaxed"));
    EXPECT_EQ(first.locsitPanelName(), QStringLiteral("Locations"));
    EXPECT_EQ(first.soundPanelName(), QStringLiteral("Sounds"));
    EXPECT_TRUE(first.locals().empty() && first.globals().empty() && first.sounds().empty()
        && first.scenes().empty() && first.situationMapping().empty());
    EXPECT_FALSE(first.skinAliasProductionCode().has_value() || first.aliasProductionCode().has_value()
        || first.assetVariantId().has_value());
}

TEST(PresetDataFactory, AFactoryPresetHasOnlyTheFactoryTag)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, kFullPresetDocument);
    // The task is waited for here, so dir outlives the reading of the file. The tag list becomes
    // category=Factory alone, while the name still comes from the document.
    const PresetData preset = waitForTask(PresetDataFactory::fromFactoryPreset(path));
    EXPECT_EQ(tagTexts(preset), QStringList { QStringLiteral("category=Factory") });
    EXPECT_EQ(preset.defaultDisplayName(), QStringLiteral("Harbour"));
}

TEST(PresetDataFactory, RefusesWhatIsNoReadablePresetDocument)
{
    QTemporaryDir dir;
    // The failures come from successive stages: opening the file, parsing it to an object, then
    // reading the preset from it. An array is valid JSON yet counts as a format error, whereas an
    // object without preset gets as far as the preset reader and comes out wrapped.
    EXPECT_THROW(
        waitForTask(PresetDataFactory::fromFactoryPreset(dir.filePath(QStringLiteral("missing.srpreset")))),
        FileSystemException);
    EXPECT_THROW(
        waitForTask(PresetDataFactory::fromFactoryPreset(writeFile(dir, "[1, 2]"))), FormatException);
    EXPECT_THROW(
        waitForTask(PresetDataFactory::fromFactoryPreset(writeFile(dir, "{\"preset\": "))), FormatException);
    EXPECT_THROW(waitForTask(PresetDataFactory::fromFactoryPreset(writeFile(dir, "{}"))), SRWrappedException);

    const QString large = writeFile(dir, QByteArray());
    QFile file(large);
    // Makes the file one byte longer than allowed without writing that much data. Its content is
    // no JSON, so the FileSystemException, and not a FormatException, shows that the size is
    // checked before parsing.
    ASSERT_TRUE(file.resize(PresetDataFactory::kMaxFileSize + 1));
    EXPECT_THROW(waitForTask(PresetDataFactory::fromFactoryPreset(large)), FileSystemException);
}
