/*
 * Exercises two stores for presets: an encrypted database and a folder with one .srpreset file per
 * preset. The fixture builds a provider for each, and every provider call returns a task that
 * waitForTask completes before the next step. In both stores an update changes only what already
 * exists and deleting a missing preset is no error. The database takes its key from the preset's
 * own id, while the file side refuses an id argument that is no plain asset id.
 */
#include "common/data_providers/file_manager/file_managers.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/preset_data/document_preset_data_data_provider.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/models/preset_data/preset_fixture.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"
#include "support/registered_temp_db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Captured messages are compared whole, so the expected ones need this prefix.
const QString kTag = QStringLiteral("[C:DbPresetDataDataprovider] ");

// The id stays the same, so storing the result meets the record or file of the original preset.
PresetData renamed(const PresetData& preset, const QString& name)
{
    return preset.copyWith({ .defaultDisplayName = name });
}

// A private preset of its own id: no back-end id, production code or alias code.
PresetData privatePreset(const QString& id, const QString& name)
{
    // With the three codes missing, the log line of its creation shows null in all three places.
    return PresetData({ .id = UuidValue(id), .defaultDisplayName = name });
}

// A file that cannot be opened reads as empty, so compare the result with known content rather
// than only with another read.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A real encrypted database with the preset types, and a presets folder that does not exist yet.
class PresetDataProvidersTest : public ::testing::Test {
protected:
    QString presetsPath() const { return folder.filePath(QStringLiteral("presets")); }
    QString fileOf(const PresetData& preset) const
    {
        return presetsPath() + QLatin1Char('/') + preset.uuid().uuid() + QStringLiteral(".srpreset");
    }
    // Hidden files are listed too, so a leftover of an unfinished write would be noticed. A folder
    // that does not exist gives an empty list.
    QStringList presetFiles() const { return QDir(presetsPath()).entryList(QDir::Files | QDir::Hidden); }
    std::vector<PresetData> allPresets() { return waitForTask(db->getAllPresets()); }

    // Declared first, so the database exists before the providers are built and is destroyed after
    // them.
    RegisteredTempDb temp { presetDataSchemaConfig() };
    QTemporaryDir folder;
    // Developer mode, so that debug lines reach the file.
    InitialisedLogCapture log { true };
    std::shared_ptr<DbPresetDataDataprovider> db = std::make_shared<DbPresetDataDataprovider>();
    // Calls presetsPath() during construction, so folder must stay declared above this line.
    DocumentPresetDataDataProvider files { std::make_shared<UserPresetFileManager>(presetsPath()) };
    const PresetData preset = fullPreset();
    // Taken from preset, which therefore has to be declared before it.
    const QString id = preset.uuid().uuid();
};

TEST_F(PresetDataProvidersTest, CreateUnderAStoredIdReplacesTheRecordAndLogsEachCreation)
{
    const PresetData other = privatePreset(QStringLiteral("0a0a0a0a-0000-1000-8000-000000000001"), "Other");
    waitForTask(db->create(id, preset));
    waitForTask(db->create(other.uuid().uuid(), other));
    // The id argument is not the key: the data's own id is.
    waitForTask(db->create(QStringLiteral("ignored"), renamed(preset, QStringLiteral("Harbour 2"))));

    const std::vector<PresetData> stored = allPresets();
    // Three creations but two ids: the third call carries the first preset's id and replaces that
    // record, whatever its id argument says. The replaced record keeps its place at the front.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].defaultDisplayName(), QStringLiteral("Harbour 2"));
    EXPECT_EQ(stored[1].uuid(), other.uuid());
    // A replacement logs the same line as a first creation. The extra parentheses around the list
    // keep its commas from splitting the macro's arguments.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("creating preset")),
        (QStringList { kTag + QStringLiteral("creating preset: AliasPC:PRE-1, AVId:77, PC:PRE-1-V"),
            kTag + QStringLiteral("creating preset: AliasPC:null, AVId:null, PC:null"),
            kTag + QStringLiteral("creating preset: AliasPC:PRE-1, AVId:77, PC:PRE-1-V") }));
}

TEST_F(PresetDataProvidersTest, DatabaseUpdateWritesOnlyOverAStoredRecord)
{
    // Nothing is stored yet, so the update writes no record and raises no error; the log message
    // is the only trace.
    waitForTask(db->update(id, preset));
    EXPECT_TRUE(allPresets().empty());
    EXPECT_EQ(log.messagesContaining(QStringLiteral("No existing data")),
        QStringList { kTag + QStringLiteral("No existing data found with key: ") + id });

    waitForTask(db->create(id, preset));
    waitForTask(db->update(id, renamed(preset, QStringLiteral("Renamed"))));
    const std::optional<PresetData> read = waitForTask(db->read(id));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->defaultDisplayName(), QStringLiteral("Renamed"));
    EXPECT_EQ(allPresets().size(), 1u);
}

TEST_F(PresetDataProvidersTest, LookupsGiveTheFirstStoredMatchOrNothing)
{
    EXPECT_FALSE(waitForTask(db->getByOrrinAssetVariantId(77)));
    EXPECT_FALSE(waitForTask(db->read(id)));

    // The copy differs only in id and name, so both records match variant id 77 and code PRE-1-V.
    const PresetData sameVariant = fullPreset().copyWith({ .defaultDisplayName = "Copy",
        .id = UuidValue(QStringLiteral("0b0b0b0b-0000-1000-8000-000000000002")) });
    waitForTask(db->create(id, preset));
    waitForTask(db->create(sameVariant.uuid().uuid(), sameVariant));

    const std::optional<PresetData> byId = waitForTask(db->getByOrrinAssetVariantId(77));
    ASSERT_TRUE(byId);
    // Two records match, and the one stored first is given.
    EXPECT_EQ(byId->uuid(), preset.uuid());
    const std::optional<PresetData> byCode = waitForTask(db->getByOrrinAssetVariantProductionCode("PRE-1-V"));
    ASSERT_TRUE(byCode);
    EXPECT_EQ(byCode->uuid(), preset.uuid());

    EXPECT_FALSE(waitForTask(db->getByOrrinAssetVariantId(78)));
    EXPECT_FALSE(waitForTask(db->getByOrrinAssetVariantProductionCode("PRE-2-V")));
    EXPECT_FALSE(waitForTask(db->read(QStringLiteral("0c0c0c0c-0000-1000-8000-000000000003"))));
}

TEST_F(PresetDataProvidersTest, FileCreateWritesTheCompactDocumentWithItsMetaBlockFirst)
{
    // The name mixes Latin letters beyond ASCII with a Chinese character to test the encoding of
    // the file.
    const PresetData named = renamed(preset, QStringLiteral("Hafen \u00fc\u00df \u6e2f"));
    waitForTask(files.create(id, named));

    const QByteArray content = readAll(fileOf(named));
    // The position matters here, not only the content: type and version must come before the
    // preset's data.
    EXPECT_TRUE(content.startsWith(R"({"meta":{"type":"preset","version":2},"preset":{)"))
        << content.left(80).data();
    EXPECT_FALSE(content.contains('\n'));
    // The characters are stored as UTF-8 and not as JSON escapes; U+00FC, for example, becomes the
    // bytes C3 BC and U+6E2F becomes E6 B8 AF.
    EXPECT_TRUE(content.contains("Hafen \xc3\xbc\xc3\x9f \xe6\xb8\xaf"));
    EXPECT_EQ(Json::parse(content.toStdString())["preset"], named.toJson());
    EXPECT_EQ(presetFiles(), QStringList { id + QStringLiteral(".srpreset") });
}

TEST_F(PresetDataProvidersTest, FileUpdateReplacesAnExistingFileAndCreatesNothing)
{
    waitForTask(files.update(id, preset));
    // An update without an existing file does not even create the presets folder.
    EXPECT_FALSE(QDir(presetsPath()).exists());

    waitForTask(files.create(id, preset));
    waitForTask(files.update(id, renamed(preset, QStringLiteral("Renamed"))));
    EXPECT_EQ(PresetData::fromJson(Json::parse(readAll(fileOf(preset)).toStdString())).defaultDisplayName(),
        QStringLiteral("Renamed"));
    EXPECT_EQ(presetFiles().size(), 1);
}

TEST_F(PresetDataProvidersTest, ADeletedPresetIsGoneFromBothAndADeletedMissingOneIsNoError)
{
    waitForTask(db->create(id, preset));
    waitForTask(files.create(id, preset));

    waitForTask(db->deletePreset(id));
    waitForTask(files.deletePreset(id));
    EXPECT_TRUE(allPresets().empty());
    EXPECT_TRUE(presetFiles().isEmpty());

    // The second round finds nothing to delete; an exception from either task would fail the test.
    waitForTask(db->deletePreset(id));
    waitForTask(files.deletePreset(id));
}

TEST_F(PresetDataProvidersTest, AnIdThatIsNoPlainAssetIdTouchesNoFile)
{
    // This file is the witness: its name and bytes must be unchanged after all refused calls.
    waitForTask(files.create(id, preset));
    const QByteArray before = readAll(fileOf(preset));

    // The row with "/../" between two copies of the id would lead back to the preset's own file
    // once the path is resolved. It must be refused for its form, even though its target lies
    // inside the folder.
    for (const QString& unsafe :
        { QStringLiteral("../x"), QStringLiteral("a/b"), QString(), QStringLiteral(".."),
            id + QStringLiteral("/../") + id, QStringLiteral("x.srpreset"), QStringLiteral("C:\\x") }) {
        SCOPED_TRACE(unsafe.toStdString());
        EXPECT_THROW(waitForTask(files.create(unsafe, preset)), UnsafePathException);
        EXPECT_THROW(waitForTask(files.update(unsafe, preset)), UnsafePathException);
        EXPECT_THROW(waitForTask(files.deletePreset(unsafe)), UnsafePathException);
    }
    EXPECT_EQ(presetFiles(), QStringList { id + QStringLiteral(".srpreset") });
    EXPECT_EQ(readAll(fileOf(preset)), before);
    // Checks one level higher as well, because "../x" would have put its file beside the presets
    // folder.
    EXPECT_EQ(
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "presets" });
}

} // namespace
