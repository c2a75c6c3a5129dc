/*
 * Runs the install workers of five asset kinds and compares what each install leaves behind: its
 * result, its record, its content files and its log lines. A table gives each kind a worker
 * factory and a record lookup, so one parameterised test can take them all through passing and
 * failing checks. The fixture's install() publishes a catalogue entry, unpacks a package and runs
 * the worker on it; the entry has to come first because the pre-installation check reads it. Other
 * tests cover a missing hash record, a reinstall, the rollback after a refused database write and
 * an oversized document.
 */
#include "install_workers_fixture.h"

#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/services/content_install_service/global_install_worker.h"
#include "common/services/content_install_service/local_install_worker.h"
#include "common/services/content_install_service/music_install_worker.h"
#include "common/services/content_install_service/skin_install_worker.h"
#include "common/services/content_install_service/sound_install_worker.h"
#include "common/utils/file/capped_file.h"
#include "support/temp_db.h"

#include <functional>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// One playable kind or the skin: its ready package, its worker over the test's parts, and
// the stored record of a back-end variant id, as "<asset name> <hash>".
struct KindCase {
    const char* name;
    ReadyPackage::Kind kind;
    const char* catalogueKind;
    // "W" or "E": the level of the line of a package that fails its checks.
    const char* failedLevel;
    std::function<std::shared_ptr<IInstallWorker>(AliasServiceParts&)> worker;
    std::function<std::optional<QString>(AliasServiceParts&, qint64)> stored;
};

// Waits for the provider's lookup and flattens the record into one string, so a test can compare
// name and hash at once. No record gives nullopt; a record lacking its name or hash still gives a
// string, with that part empty, so the two cases stay apart.
template <typename Provider>
std::optional<QString> storedIn(const std::shared_ptr<Provider>& provider, qint64 variantId)
{
    const auto asset = waitForTask(provider->getByOrrinAssetVariantId(variantId));
    if (!asset) {
        return std::nullopt;
    }
    return asset->assetName().value_or(QString()) + QLatin1Char(' ')
        + asset->orrinAssetVariantHash().value_or(QString());
}

const QList<SRIHealthCheckType> kChecks = InstallWorkerMixin::downloadCheckTypes();

// The row order matters: EachKind picks a row by its index and its range is written as 0 to 5, so
// a sixth row stays untested until that range grows. The lambdas take the parts as an argument
// because the table is built before any test has its parts.
const std::vector<KindCase> kKinds = {
    { "global", ReadyPackage::Kind::global, "Global", "W",
        [](AliasServiceParts& p) {
            return std::make_shared<GlobalInstallWorker>(kChecks, p.service, p.files, p.globals);
        },
        [](AliasServiceParts& p, qint64 id) { return storedIn(p.globals, id); } },
    { "music", ReadyPackage::Kind::music, "Music", "W",
        [](AliasServiceParts& p) {
            return std::make_shared<MusicInstallWorker>(kChecks, p.service, p.files, p.music);
        },
        [](AliasServiceParts& p, qint64 id) { return storedIn(p.music, id); } },
    { "location", ReadyPackage::Kind::location, "Location", "E",
        [](AliasServiceParts& p) {
            return std::make_shared<LocalInstallWorker>(kChecks, p.service, p.files, p.locals);
        },
        [](AliasServiceParts& p, qint64 id) { return storedIn(p.locals, id); } },
    { "sound", ReadyPackage::Kind::sound, "Sound", "W",
        [](AliasServiceParts& p) {
            return std::make_shared<SoundInstallWorker>(kChecks, p.service, p.files, p.sounds);
        },
        [](AliasServiceParts& p, qint64 id) { return storedIn(p.sounds, id); } },
    { "skin", ReadyPackage::Kind::skin, "Skin", "W",
        [](AliasServiceParts& p) {
            return std::make_shared<SkinInstallWorker>(kChecks, p.service, p.files, p.skins);
        },
        [](AliasServiceParts& p, qint64 id) { return storedIn(p.skins, id); } },
};

// The name has to be that of a row, as the search result is dereferenced directly. qstrcmp
// compares the characters; == on two const char pointers would compare addresses.
const KindCase& kindCase(const char* name)
{
    return *std::find_if(
        kKinds.begin(), kKinds.end(), [&](const KindCase& c) { return qstrcmp(c.name, name) == 0; });
}

class AssetInstallWorkersTest : public InstallWorkersTest {
public:
    // Installs the kind's ready package as a download of catalogue alias 1 (variant 101); the
    // alias model the back end sent may be changed first.
    InstallResult install(const KindCase& kind, const ReadyPackage& ready,
        const std::function<void(AliasModel::Fields&)>& changeModel = {}, bool withRecord = true)
    {
        const CatalogueAlias alias = catalogueAlias(1, ready, kind.catalogueKind);
        publish(Catalogue().add(alias));
        // The change touches a copy of the model's fields, after the catalogue entry is published,
        // so the catalogue keeps its full data and only the model handed to the worker differs.
        AliasModel::Fields fields = modelOf(alias).fields();
        if (changeModel) {
            changeModel(fields);
        }
        // The hash "h101" is given either way and is the name by which messages call the package;
        // only the id is dropped without record.
        const UnpackedPackage package = unpack(ready.build(), AliasModel(fields), QStringLiteral("h101"),
            withRecord ? std::optional<qint64>(101) : std::nullopt);
        return waitForTask(kind.worker(parts)->install(
            package.candidate, package.packageName, package.srassetFile, package.subFiles));
    }
};

} // namespace

// The first parameter is an index into kKinds, the second says whether the package passes its
// checks.
class EachKind : public AssetInstallWorkersTest,
                 public ::testing::WithParamInterface<std::tuple<int, bool>> { };

TEST_P(EachKind, StoresFilesAndRecordOnlyWhenItsChecksPass)
{
    const KindCase& kind = kKinds[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const bool passes = std::get<1>(GetParam());
    const ReadyPackage ready = ReadyPackage::of(kind.kind);
    // A model without name fails the alias check, which no cure can mend.
    const InstallResult result = install(kind, ready, [&](AliasModel::Fields& fields) {
        if (!passes) {
            fields.name.clear();
        }
    });

    const QStringList failedLines = linesWith(QStringLiteral("Could not install asset with fileName"));
    if (passes) {
        EXPECT_EQ(result, InstallResult::installed);
        EXPECT_EQ(kind.stored(parts, 101), ready.assetName + QStringLiteral(" h101"));
        QStringList expected;
        for (const FixturePackage::Entry& file : ready.files) {
            expected << file.name;
        }
        EXPECT_EQ(contentFiles(ready.assetId), expected);
        EXPECT_TRUE(failedLines.isEmpty());
    } else {
        EXPECT_EQ(result, InstallResult::failed);
        EXPECT_EQ(kind.stored(parts, 101), std::nullopt);
        EXPECT_FALSE(parts.exists(ready.assetId));
        EXPECT_EQ(failedLines,
            QStringList { QLatin1String(kind.failedLevel)
                + QStringLiteral(
                    ": [Installer] Could not install asset with fileName \"h101\" because of failed "
                    "health checks!") });
    }
}

// Range leaves out its end, so the indexes are 0 to 4, and with both values of Bool this makes ten
// tests. The pair (2, true) takes the row "location" and is named "locationPassing".
INSTANTIATE_TEST_SUITE_P(Kinds, EachKind, ::testing::Combine(::testing::Range(0, 5), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
        return std::string(kKinds[static_cast<std::size_t>(std::get<0>(info.param))].name)
            + (std::get<1>(info.param) ? "Passing" : "Failing");
    });

TEST_F(AssetInstallWorkersTest, WithoutFileHashRecordASkinIsAnErrorAndALocationFailsItsChecks)
{
    const ReadyPackage skin = ReadyPackage::of(ReadyPackage::Kind::skin);
    try {
        install(kindCase("skin"), skin, {}, /*withRecord=*/false);
        ADD_FAILURE() << "a skin without record was installed";
    } catch (const ContentInstallException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No file hash and id registered for package \"h101\""));
    }
    EXPECT_FALSE(parts.exists(skin.assetId));

    // Without record the variant has no back-end id, and the pre-installation check needs the
    // catalogue entry of that id.
    const ReadyPackage location = ReadyPackage::of(ReadyPackage::Kind::location);
    EXPECT_EQ(install(kindCase("location"), location, {}, /*withRecord=*/false), InstallResult::failed);
    EXPECT_FALSE(parts.exists(location.assetId));
    // Reads the whole table, because a record stored without a variant id would not turn up in a
    // lookup of 101.
    EXPECT_TRUE(waitForTask(parts.locals->getAllLocalAssets()).empty());
}

TEST_F(AssetInstallWorkersTest, AReinstallReplacesTheFolderAndMetaDocumentsStayBehind)
{
    const KindCase& global = kindCase("global");
    ReadyPackage first = ReadyPackage::of(ReadyPackage::Kind::global);
    // Two of the three added files are alias documents, which must not reach the content folder;
    // the bank marks the first install, so its absence later proves the folder was replaced and
    // not merged.
    first.files << FixturePackage::Entry { QStringLiteral("old.kesabank"), "first only" }
                << FixturePackage::Entry { QStringLiteral("rain.sralias"), "{}" }
                << FixturePackage::Entry { QStringLiteral("rain.sraliases"), "{}" };
    ASSERT_EQ(install(global, first), InstallResult::installed);
    EXPECT_EQ(contentFiles(first.assetId), (QStringList { "ambience.kesamodel", "old.kesabank" }));

    ReadyPackage second = ReadyPackage::of(ReadyPackage::Kind::global);
    second.files << FixturePackage::Entry { QStringLiteral("new.kesabank"), "second" };
    ASSERT_EQ(install(global, second), InstallResult::installed);
    EXPECT_EQ(contentFiles(second.assetId), (QStringList { "ambience.kesamodel", "new.kesabank" }));
    // Both installs carry the same asset and variant 101, so the second has to renew the record
    // instead of adding another.
    EXPECT_EQ(waitForTask(parts.globals->getAllGlobalAssets()).size(), 1u);
}

TEST_F(AssetInstallWorkersTest, ARecordThatCannotBeWrittenBringsTheFormerFilesBack)
{
    // An update of an installed location, and the first install of a global.
    const KindCase& location = kindCase("location");
    ReadyPackage installed = ReadyPackage::of(ReadyPackage::Kind::location);
    installed.files << FixturePackage::Entry { QStringLiteral("old.kesabank"), "first" };
    ASSERT_EQ(install(location, installed), InstallResult::installed);
    const QStringList installedFiles = contentFiles(installed.assetId);
    const std::optional<QString> installedRecord = location.stored(parts, 101);

    // arg() fills every %1, so the first pass creates refuseNewLocalAssetSchema and
    // refuseChangedLocalAssetSchema on the table LocalAssetSchema. Both INSERT and UPDATE are
    // refused, so the write fails whichever of them a worker uses. The triggers come after the
    // first install, which they would have stopped too.
    for (const char* table : { "LocalAssetSchema", "GlobalAssetSchema" }) {
        TempDb::executeBeside(parts.db->path(),
            QStringLiteral("CREATE TRIGGER refuseNew%1 BEFORE INSERT ON \"%1\" BEGIN SELECT RAISE(ABORT, "
                           "'refused'); END; CREATE TRIGGER refuseChanged%1 BEFORE UPDATE ON \"%1\" BEGIN "
                           "SELECT RAISE(ABORT, 'refused'); END")
                .arg(QLatin1String(table))
                .toUtf8()
                .constData());
    }
    ReadyPackage update = ReadyPackage::of(ReadyPackage::Kind::location);
    // The update brings new.kesabank and lacks old.kesabank, so the file list tells apart the
    // former folder, the new one and a mix of both.
    update.files << FixturePackage::Entry { QStringLiteral("new.kesabank"), "second" };
    EXPECT_ANY_THROW(install(location, update));
    EXPECT_EQ(contentFiles(installed.assetId), installedFiles);
    EXPECT_EQ(location.stored(parts, 101), installedRecord);

    const ReadyPackage global = ReadyPackage::of(ReadyPackage::Kind::global);
    EXPECT_ANY_THROW(install(kindCase("global"), global));
    // With no former folder to bring back, undoing a first install means that no folder remains.
    EXPECT_FALSE(parts.exists(global.assetId));
    EXPECT_EQ(kindCase("global").stored(parts, 101), std::nullopt);
    // Nothing of either swap stays beside the asset folders.
    EXPECT_EQ(QDir(parts.contentPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { installed.assetId });
}

TEST_F(AssetInstallWorkersTest, AnOversizedDocumentIsRefusedBeforeItIsParsed)
{
    ReadyPackage ready = ReadyPackage::of(ReadyPackage::Kind::global);
    const UnpackedPackage package
        = unpack(ready.build(), modelOf(catalogueAlias(1, ready, "Global")), QStringLiteral("h101"), 101);
    // Not JSON at all: a parser would fail on its first byte, the cap comes first.
    QFile file(package.srassetFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte above the limit is the smallest size to be refused: with the 16777216 bytes named
    // in the message below, the file has 16777217. Opening with WriteOnly has already dropped the
    // unpacked document.
    file.write(QByteArray(CappedFile::kMaxDocumentSize + 1, 'x'));
    file.close();

    try {
        waitForTask(kindCase("global").worker(parts)->install(
            package.candidate, package.packageName, package.srassetFile, package.subFiles));
        ADD_FAILURE() << "an oversized document was read";
    } catch (const FileSystemException& error) {
        EXPECT_TRUE(error.toString().contains(QStringLiteral("File is larger than 16777216 bytes")))
            << error.toString().toStdString();
    }
    EXPECT_FALSE(parts.exists(ready.assetId));
    EXPECT_TRUE(waitForTask(parts.globals->getAllGlobalAssets()).empty());
}

TEST(InstallWorkerMixin, MapsEveryHealthCheckOutcomeToAnInstallResult)
{
    // A passed check counts as installed even with a warning or an exception along the way; an
    // exception with a failed check is an internalError, which keeps it apart from a plain failed.
    // A new state needs its own row here to be covered.
    const std::pair<SRIHealthCheckResultState, InstallResult> cases[] = {
        { SRIHealthCheckResultState::unknown, InstallResult::unknown },
        { SRIHealthCheckResultState::passed, InstallResult::installed },
        { SRIHealthCheckResultState::passedWithWarning, InstallResult::installed },
        { SRIHealthCheckResultState::exceptionOccuredButCheckPassed, InstallResult::installed },
        { SRIHealthCheckResultState::failed, InstallResult::failed },
        { SRIHealthCheckResultState::exceptionOccuredAndCheckFailed, InstallResult::internalError },
    };
    for (const auto& [state, result] : cases) {
        EXPECT_EQ(InstallWorkerMixin::mapToInstallResult(state), result) << asString(state).toStdString();
    }
}
