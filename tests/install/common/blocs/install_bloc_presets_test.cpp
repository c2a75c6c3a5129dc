/*
 * Exercises how preset files enter the program: a whole folder of user presets at once, or a
 * single shared preset given by path or URI. Each test writes preset documents to disk, adds an
 * event to the bloc and reads the outcome back from the published state, the preset storage, the
 * user preset folder and the log. The bloc handles events asynchronously, so a test first waits
 * for a new state, for a stored preset or for the bloc to go idle. Refused input must show up as a
 * failure and leave nothing behind in the storage or the folder.
 */
#include "install_bloc_fixture.h"

#include "common/entities/preset.h"
#include "common/utils/app_paths.h"
#include "common/utils/file/capped_file.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

class InstallBlocPresetsTest : public InstallBlocTest {
public:
    // The ready preset document with these tags (none: no "tags" key).
    static Json presetDocument(std::optional<QStringList> tags)
    {
        // Starts from the fixture's complete preset and changes nothing but its tags, so the tags
        // alone account for a different outcome.
        Json document = ReadyPackage::of(ReadyPackage::Kind::preset).document;
        if (tags) {
            Json list = Json::array();
            for (const QString& tag : *tags) {
                list.push_back(tag.toStdString());
            }
            // An empty list is still written, as "tags": [], which is a different input from a
            // document without the key.
            document["preset"]["tags"] = list;
        } else {
            document["preset"].erase("tags");
        }
        return document;
    }
    // Missing parent folders are created, so a name may hold a subfolder. Writing a name again
    // replaces the old content, because WriteOnly truncates. The local QFile closes on return, so
    // the bytes are on disk before the caller passes the path on.
    QString writeOutside(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_outside.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    LocalInstallStatus share(const QString& presetPath, const QString& name = QStringLiteral("Shared"))
    {
        bloc().add(SharedPresetInstallationEvent(presetPath, name));
        // The state count is captured after add() has returned, so this wait needs the new state
        // to be published later and not from within add().
        EXPECT_TRUE(runUntil([this, before = states.size()] { return states.size() > before; }));
        return bloc().state().localInstall();
    }
    // What the program's cache folder holds: the working copies would lie there.
    static QStringList cacheFiles()
    {
        // Hidden files are listed too, so a working copy whose name starts with a dot would also
        // be noticed. Subfolders are not looked into.
        return QDir(waitForTask(getApplicationCacheDirectory())).entryList(QDir::Files | QDir::Hidden);
    }
    std::vector<PresetData> storedPresets() { return waitForTask(parts.presets->getAllPresets()); }

private:
    QTemporaryDir m_outside;
};

} // namespace

TEST_F(InstallBlocPresetsTest, UserPresetsInstallEveryFileAndReportTheFailingOne)
{
    // No folder yet: nothing to do.
    bloc().add(UserPresetInstallationEvent());
    ASSERT_TRUE(idle());
    EXPECT_TRUE(storedPresets().empty());

    Json second = presetDocument(QStringList {});
    // An id of its own lets this document count as a second preset beside the one in a.srpreset.
    second["preset"]["id"] = "7e000000-0000-4000-8000-0000000000aa";
    ASSERT_TRUE(QDir().mkpath(userPresets->rootPath() + QStringLiteral("/sub")));
    // ASSERT_TRUE returns from the lambda only: a failed open marks the test as failed, but the
    // lines after the call still run.
    const auto put = [this](const QString& name, const QByteArray& bytes) {
        QFile file(userPresets->rootPath() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    put(QStringLiteral("a.srpreset"), dumpJson(presetDocument(QStringList {})));
    put(QStringLiteral("broken.srpreset"), "{ not json");
    put(QStringLiteral("c.srpreset"), dumpJson(second));
    put(QStringLiteral("notes.txt"), dumpJson(presetDocument(QStringList {})));
    put(QStringLiteral("sub/d.srpreset"), dumpJson(presetDocument(QStringList {})));

    const int statesBefore = states.size();
    bloc().add(UserPresetInstallationEvent());
    // The batch publishes no state, as the last check of this test confirms, so the wait watches
    // the storage instead.
    ASSERT_TRUE(runUntil([this] { return storedPresets().size() == 2; }));
    const QStringList failures
        = log.messagesContaining(QStringLiteral("Failed to install user preset from "));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.at(0).contains(userPresets->rootPath() + QStringLiteral("/broken.srpreset")));
    EXPECT_EQ(states.size(), statesBefore);
}

// Imports the same bytes three times and expects three presets: neither the id nor the display
// name comes from the document. The id is made for each import, and the name is the one given in
// the event.
TEST_F(InstallBlocPresetsTest, ASharedPresetIsStoredUnderANewIdFromAPathOrAnEncodedUri)
{
    const QByteArray bytes = dumpJson(presetDocument(QStringList { QStringLiteral("universe=Sea") }));
    const QString plain = writeOutside(QStringLiteral("plain.srpreset"), bytes);
    // The space, & and # need care in a URI. A # left unescaped would start the fragment and cut
    // the path off after "Sea & Sky ".
    const QString spaced = writeOutside(QStringLiteral("my presets/Sea & Sky #1.srpreset"), bytes);
    struct Row {
        const char* name;
        QString presetPath;
    };
    // The third row is percent-encoded like the second but has no file scheme. Leaving "/" out of
    // the encoding keeps it recognisable as a path.
    for (const Row& row :
        { Row { "path", plain }, Row { "file uri", QUrl::fromLocalFile(spaced).toString(QUrl::FullyEncoded) },
            Row { "encoded path", QString::fromUtf8(QUrl::toPercentEncoding(spaced, "/")) } }) {
        SCOPED_TRACE(row.name);
        const LocalInstallStatus status
            = share(row.presetPath, QStringLiteral("From ") + QLatin1String(row.name));
        ASSERT_TRUE(status.installed);
        EXPECT_FALSE(status.failed);
        EXPECT_EQ(status.universe, QStringLiteral("Sea"));
        ASSERT_TRUE(status.presetId.has_value());
        // QUuid::Time means a version 1 UUID, one built from the clock at the moment of the
        // import.
        EXPECT_EQ(QUuid(*status.presetId).version(), QUuid::Time);
        const auto stored = waitForTask(parts.presets->read(*status.presetId));
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->defaultDisplayName(), QStringLiteral("From ") + QLatin1String(row.name));
        EXPECT_TRUE(
            QFile::exists(userPresets->rootPath() + QLatin1Char('/') + *status.presetId + ".srpreset"));
        // The log keeps the messages of earlier rows. The new id in the search text ties the count
        // of one to this import.
        EXPECT_EQ(log.messagesContaining(QStringLiteral("Preset installed: ") + *status.presetId).size(), 1);
        EXPECT_TRUE(cacheFiles().isEmpty());
    }
    EXPECT_EQ(storedPresets().size(), 3u);
    EXPECT_EQ(QDir(userPresets->rootPath()).entryList(QDir::Files).size(), 3);
}

TEST_F(InstallBlocPresetsTest, UniverseAndCategoryComeFromTheTagsAndAFactoryCategoryBecomesTheUsers)
{
    // The tags go into the shared document; universe is what the state must report, and storedTags
    // what the written file must hold, in that order.
    struct Row {
        std::optional<QStringList> tags;
        QString universe;
        QStringList storedTags;
    };
    // Only a factory category is rewritten, and it keeps its place: universe=Sea,
    // category=factory, mood=dark is stored as universe=Sea, category=User, mood=dark. Without a
    // universe tag the state says "Unknown", but no such tag is added to the file.
    for (const Row& row : {
             Row { std::nullopt, QStringLiteral("Unknown"), {} },
             Row { QStringList { QStringLiteral("category=Dungeon") }, QStringLiteral("Unknown"),
                 { QStringLiteral("category=Dungeon") } },
             Row { QStringList { QStringLiteral("universe=Sea"), QStringLiteral("category=factory"),
                       QStringLiteral("mood=dark") },
                 QStringLiteral("Sea"),
                 { QStringLiteral("universe=Sea"), QStringLiteral("category=User"),
                     QStringLiteral("mood=dark") } },
         }) {
        SCOPED_TRACE(row.tags.value_or(QStringList { "<none>" }).join(',').toStdString());
        // Each round overwrites p.srpreset. The installed files stay apart, because each one is
        // named after its new id.
        const LocalInstallStatus status
            = share(writeOutside(QStringLiteral("p.srpreset"), dumpJson(presetDocument(row.tags))));
        ASSERT_TRUE(status.installed);
        EXPECT_EQ(status.universe, row.universe);
        const Json written = CappedFile::readJsonObject(
            userPresets->rootPath() + QLatin1Char('/') + *status.presetId + QStringLiteral(".srpreset"));
        QStringList tags;
        // The empty default lets the first row pass whether the written file has no "tags" key or
        // an empty list.
        for (const Json& tag : written["preset"].value("tags", Json::array())) {
            tags << QString::fromStdString(tag.get<std::string>());
        }
        EXPECT_EQ(tags, row.storedTags);
        const auto stored = waitForTask(parts.presets->read(*status.presetId));
        ASSERT_TRUE(stored.has_value());
        EXPECT_FALSE(Preset(*stored).isFactory());
    }
}

TEST_F(InstallBlocPresetsTest, RefusedFilesFailAndALaterSuccessClearsTheFailure)
{
    // A file inside "folder.srpreset" turns that name into a directory, so the path exists and has
    // the right suffix but is not a regular file.
    const QString folder = writeOutside(QStringLiteral("folder.srpreset/inner"), "x");
    const QString oversize = writeOutside(QStringLiteral("big.srpreset"), {});
    {
        QFile big(oversize);
        ASSERT_TRUE(big.open(QIODevice::ReadWrite));
        // One byte over the limit: 16777216 bytes are allowed, this file has 16777217. resize()
        // sets the length without the test having to build that much data.
        ASSERT_TRUE(big.resize(InstallBloc::kMaxSharedPresetFileSize + 1));
    }
    const QString missing = QFileInfo(oversize).path() + QStringLiteral("/missing.srpreset");
    struct Row {
        QString path;
        QString reported;
    };
    // Read from the state and then raised by one per attempt, so the check holds whatever the
    // count starts at. Failures count just like the success at the end.
    int imports = bloc().state().localInstall().importCount;
    // The same failure again under the same name: only the count tells it from the first.
    for (const Row& row : { Row { missing, QStringLiteral("Preset file not found: ") + missing },
             Row { QFileInfo(folder).path(), QStringLiteral("Not a regular file: ") },
             Row { oversize, QStringLiteral("File is larger than 16777216 bytes") },
             Row { missing, QStringLiteral("Preset file not found: ") + missing },
             Row { writeOutside(QStringLiteral("bad.srpreset"), "[1]"),
                 QStringLiteral("content document") } }) {
        SCOPED_TRACE(row.path.toStdString());
        const LocalInstallStatus status = share(row.path, QStringLiteral("Bad"));
        EXPECT_FALSE(status.installed);
        EXPECT_TRUE(status.failed);
        EXPECT_EQ(status.presetName, QStringLiteral("Bad"));
        EXPECT_EQ(status.importCount, ++imports);
        EXPECT_FALSE(log.messagesContaining(row.reported).isEmpty());
        EXPECT_FALSE(log.messagesContaining(QStringLiteral("Preset-Import failed: ")).isEmpty());
        EXPECT_TRUE(cacheFiles().isEmpty());
    }
    EXPECT_TRUE(storedPresets().empty());
    EXPECT_TRUE(QDir(userPresets->rootPath()).entryList(QDir::Files).isEmpty());

    // Runs on the same bloc right after the failures, so the flag and the name "Bad" are still in
    // the state when this import begins.
    const LocalInstallStatus status
        = share(writeOutside(QStringLiteral("good.srpreset"), dumpJson(presetDocument(QStringList {}))),
            QStringLiteral("Good"));
    EXPECT_TRUE(status.installed);
    EXPECT_FALSE(status.failed);
    EXPECT_EQ(status.presetName, QStringLiteral("Good"));
    EXPECT_EQ(status.importCount, imports + 1);
}
