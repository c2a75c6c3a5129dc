/*
 * Runs private packages through a LocalInstallBloc and checks the task results, the phase and what
 * ends up in the alias store. A test writes packages with place() or placeRun(), passes their
 * paths to start(), which adds one event to the bloc, and waits for idle() before it reads the
 * state. The subscription opened in the constructor collects the emitted states, so a test can
 * look back over a whole run. Linking is proved through storedAlias() and stillImported(); the
 * second deletes the alias it asks about, so it has to come after other checks of that code.
 */
#include "install_bloc_fixture.h"

#include "common/blocs/install/local_install_bloc.h"
#include "common/models/alias/installed_content_fixture.h"
#include "common/services/local_service/local_service.h"
#include "common/utils/private_assets.h"
#include "support/private_package.h"
#include "utils/async_mutex.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using Kind = ReadyPackage::Kind;

// The private install queue beside the content install queue, sharing its install lock, over
// the real import configuration, the alias service on an encrypted database file with its content
// folder, and packages placed in the install folder.
class LocalInstallBlocTest : public InstallBlocTest {
public:
    LocalInstallBlocTest()
    {
        // Listening starts in the constructor body, when local and localStates are both built. The
        // callback writes into this object, so the subscription must not outlive it.
        localSubscription = local.listen([this](const LocalInstallState& state) { localStates << state; });
    }
    // Members are destroyed in reverse order, localStates before local. Cancelling first keeps a
    // late state from being appended to a list that is already gone.
    ~LocalInstallBlocTest() override { localSubscription.cancel(); }

    // Writes the package as a zip below the install folder.
    QString place(const FixturePackage& package, const QString& relativePath) const
    {
        const QString path = localService.getPrivateInstallFolderPath() + QLatin1Char('/') + relativePath;
        // relativePath may name a subfolder, as in "sub/b-location.zip", so the parent folder is
        // created before the zip is written.
        QDir().mkpath(QFileInfo(path).path());
        return package.writeZip(path);
    }
    static std::shared_ptr<const LocalCandidate> candidateAt(const QString& path)
    {
        // The path is not checked here. Tests use this to queue packages that do not exist and let
        // the bloc report them.
        return std::make_shared<const LocalCandidate>(LocalCandidate { path });
    }
    void start(const QStringList& paths)
    {
        LocalCandidates candidates;
        for (const QString& path : paths) {
            candidates << candidateAt(path);
        }
        local.add(LocalStartInstallationEvent(candidates));
    }

    // The tasks as "<file name>:<task>".
    QStringList localTasks() const
    {
        QStringList result;
        for (const LocalInstallTaskEntry& entry : local.state().tasks()) {
            // A failed task carries its text in parentheses, so comparing these strings checks
            // order, outcome and message at once, as in "gone.zip:LocalInstallFailed(Path does not
            // exist: ...)".
            result << QFileInfo(entry.candidate->path).fileName() + QLatin1Char(':') + toString(entry.task);
        }
        return result;
    }
    std::optional<Alias> storedAlias(const QString& code) { return waitForTask(parts.aliasData->read(code)); }
    // Whether the imported list still holds the alias's model: a removed alias comes back when
    // the list is linked again.
    bool stillImported(const QString& code)
    {
        // Without this delete, the alias stored by the run itself would be found below and the
        // answer would be true even with an empty imported list.
        waitForTask(parts.repository->deleteAlias(code));
        waitForTask(parts.service->linkAndLoadAllImportedAliasModels());
        return storedAlias(code).has_value();
    }

    LocalService localService { installFolder };
    // Built from localService's neighbours in the base fixture: the same alias service the tests
    // inspect through parts, and the lock that makes private and content runs take turns.
    LocalInstallBloc local { parts.service, importService, lock };
    QList<LocalInstallState> localStates;
    BlocBase::Subscription localSubscription;
};

// Must match the alias codes that placeRun() writes, since the first test looks up each of them.
const QStringList kPrivateCodes { "P-MUSIC", "P-LOC", "P-MAP", "P-SOUND" };

// A private music, a private location and a map between them, as zips; a private sound as an
// unpacked folder.
QStringList placeRun(LocalInstallBlocTest& test, QTemporaryDir& folders)
{
    // The single table row refers to P-LOC and P-MUSIC, the aliases of the two packages listed
    // before the map. The test later expects it as "P-LOC/relaxed/P-MUSIC".
    const PrivateMapPackage map { QStringLiteral("SRMAP-OWN"), QStringLiteral("Own"),
        { AliasDocument { QStringLiteral("P-MAP"), {}, {}, { QStringLiteral("srmapPriority=7") } } },
        { FixturePackage::Entry { QStringLiteral("map.csv"),
            PrivateMapPackage::csv(
                { { "locationAliasProductionCode", "situation", "musicAliasProductionCode", "distance" },
                    { "P-LOC", "relaxed", "P-MUSIC", "1" } }) } } };
    // The result order is music, location, map, sound, and callers index into it. The sound folder
    // lives in the caller's QTemporaryDir, which deletes its content when destroyed, so that
    // object must outlive the run.
    return { test.place(privatePackage(Kind::music, { { QStringLiteral("P-MUSIC") } }).build(),
                 QStringLiteral("a-music.zip")),
        test.place(privatePackage(Kind::location, { { QStringLiteral("P-LOC") } }).build(),
            QStringLiteral("sub/b-location.zip")),
        test.place(map.ready().build(), QStringLiteral("c-map.zip")),
        privatePackage(Kind::sound, { { QStringLiteral("P-SOUND") } })
            .build()
            .writeFolder(folders.filePath(QStringLiteral("d-sound"))) };
}

TEST_F(LocalInstallBlocTest, InstallsZipsAndFoldersOneAfterAnotherAndLinksTheirAliases)
{
    QTemporaryDir folders;
    const QStringList paths = placeRun(*this, folders);
    // Written and then removed, so the path is well formed but leads nowhere when the run reaches
    // it.
    const QString gone = place(privatePackage(Kind::skin, {}).build(), QStringLiteral("gone.zip"));
    QFile::remove(gone);
    // The missing package is second, so the three after it show that a failure does not stop the
    // run.
    start({ paths.at(0), gone, paths.at(1), paths.at(2), paths.at(3) });
    ASSERT_TRUE(idle());

    EXPECT_EQ(localTasks(),
        (QStringList { "a-music.zip:LocalInstallCompleted",
            "gone.zip:LocalInstallFailed(Path does not exist: " + gone + ")",
            "b-location.zip:LocalInstallCompleted", "c-map.zip:LocalInstallCompleted",
            "d-sound:LocalInstallCompleted" }));
    // One failed task out of five is enough to make the whole run count as failed.
    EXPECT_EQ(local.state().phase(), InstallPhase::failed);
    const auto* failed = std::get_if<LocalInstallFailed>(&local.state().tasks().at(1).task);
    ASSERT_TRUE(failed && failed->exception);

    // One task at a time.
    for (const LocalInstallState& state : localStates) {
        // Checks the recorded states, not just the last one, because an overlap would no longer
        // show once the run is over. Zero is allowed, as before the first task starts.
        int running = 0;
        for (const LocalInstallTaskEntry& entry : state.tasks()) {
            running += std::holds_alternative<LocalInstallStarted>(entry.task) ? 1 : 0;
        }
        EXPECT_LE(running, 1);
    }
    for (const QString& code : kPrivateCodes) {
        const std::optional<Alias> alias = storedAlias(code);
        // An alias that is stored but has no asset variant would not be linked, so both parts are
        // required.
        ASSERT_TRUE(alias && alias->assetVariant()) << code.toStdString();
        EXPECT_TRUE(alias->aliasModel().aliasIsPrivate());
    }
    EXPECT_EQ(tableRows(), QStringList { "P-LOC/relaxed/P-MUSIC" });

    // A finished run must leave the imported list empty. This comes last because it deletes P-LOC.
    EXPECT_FALSE(stillImported(QStringLiteral("P-LOC")));
}

TEST_F(LocalInstallBlocTest, APackageThatInstallsNothingFailsWithTheResultsText)
{
    const Json unsupportedMeta {
        { "meta", { { "documentType", "asset" }, { "documentFormatVersion", 2 }, { "assetType", "meta" } } },
        { "metaType", { { "type", "no-such-type" }, { "version", 1 } } }
    };
    // Both documents are valid JSON in existing zips, so the failure comes from their content: one
    // has the assetType "unknown", the other a metaType that does not exist. Neither may pass as
    // completed merely because nothing was installed.
    start({ place(FixturePackage().json("p.srasset",
                      Json { { "meta",
                          { { "documentType", "asset" }, { "documentFormatVersion", 2 },
                              { "assetType", "unknown" } } } }),
                QStringLiteral("unknown-asset.zip")),
        place(FixturePackage().json("m.srasset", unsupportedMeta), QStringLiteral("unknown-meta.zip")) });
    ASSERT_TRUE(idle());
    EXPECT_EQ(localTasks(),
        (QStringList { "unknown-asset.zip:LocalInstallFailed(Unknown)",
            "unknown-meta.zip:LocalInstallFailed(Unknown)" }));
    EXPECT_EQ(local.state().phase(), InstallPhase::failed);
}

TEST_F(LocalInstallBlocTest, RetrySkipAndFinish)
{
    const QString location = place(privatePackage(Kind::location, { { QStringLiteral("P-LOC") } }).build(),
        QStringLiteral("location.zip"));
    start({ location });
    ASSERT_TRUE(idle());
    // Kept beyond this check because its model is used twice below to refill the imported list.
    const std::optional<Alias> installed = storedAlias(QStringLiteral("P-LOC"));
    ASSERT_TRUE(installed);
    ASSERT_EQ(local.state().phase(), InstallPhase::completed);

    // Retry with nothing failed still links and clears the run's aliases.
    waitForTask(parts.repository->deleteAlias(QStringLiteral("P-LOC")));
    // Puts things back to the moment before linking: the alias is gone and its model waits in the
    // imported list. The alias found after the retry can then only come from the retry's own
    // linking.
    waitForTask(parts.service->saveImportedOwnedAliasModels({ installed->aliasModel() }));
    local.add(LocalRetryInstallationsEvent());
    ASSERT_TRUE(idle());
    EXPECT_TRUE(storedAlias(QStringLiteral("P-LOC")));
    EXPECT_FALSE(stillImported(QStringLiteral("P-LOC")));
    EXPECT_EQ(localTasks(), QStringList { "location.zip:LocalInstallCompleted" });

    // Finish clears both lists and the tasks.
    waitForTask(parts.service->saveDownloadedOwnedAliasModels({ aliasModel(QStringLiteral("D"), 7) }));
    // Fills both lists, the downloaded one with back-end id 7 and the imported one with P-LOC, so
    // that the checks after the finish event can tell cleared lists from lists that were empty
    // anyway.
    waitForTask(parts.service->saveImportedOwnedAliasModels({ installed->aliasModel() }));
    local.add(LocalFinishInstallationEvent());
    ASSERT_TRUE(idle());
    EXPECT_FALSE(waitForTask(parts.service->getDownloadedOwnedAliasModel(7)));
    EXPECT_FALSE(stillImported(QStringLiteral("P-LOC")));
    EXPECT_EQ(localTasks(), QStringList());
    EXPECT_EQ(local.state().phase(), InstallPhase::idle);

    // Skip when every task failed leaves nothing; a retry first fails them again.
    const QString gone = localService.getPrivateInstallFolderPath() + QStringLiteral("/gone.zip");
    // Neither path was placed, so both tasks fail and no completed task remains to hold the phase
    // at completed after the skip.
    start({ gone, gone + QStringLiteral(".2") });
    ASSERT_TRUE(idle());
    ASSERT_EQ(local.state().phase(), InstallPhase::failed);
    local.add(LocalRetryInstallationsEvent());
    ASSERT_TRUE(idle());
    EXPECT_EQ(local.state().phase(), InstallPhase::failed);
    // Skipping drops the failed tasks. With two out of two failed the list becomes empty, and the
    // phase falls back to idle.
    local.add(LocalSkipInstallationsEvent());
    ASSERT_TRUE(idle());
    EXPECT_EQ(localTasks(), QStringList());
    EXPECT_EQ(local.state().phase(), InstallPhase::idle);
}

TEST_F(LocalInstallBlocTest, EachPackageLinksItsAliasesOnItsOwn)
{
    // The middle package's alias document names a variant that nothing installs.
    start({ place(privatePackage(Kind::music, { { QStringLiteral("P-MUSIC") } }).build(),
                QStringLiteral("a-music.zip")),
        place(privatePackage(Kind::location, { { QStringLiteral("P-BROKEN"), QStringLiteral("PC-NONE") } })
                  .build(),
            QStringLiteral("b-broken.zip")),
        place(privatePackage(Kind::sound, { { QStringLiteral("P-SOUND") } }).build(),
            QStringLiteral("c-sound.zip")) });
    ASSERT_TRUE(idle());

    // The failure stays with the package that caused it. Were the aliases linked together at the
    // end of the run, P-BROKEN could spoil the result of its neighbours.
    EXPECT_EQ(localTasks(),
        (QStringList { "a-music.zip:LocalInstallCompleted",
            "b-broken.zip:LocalInstallFailed(Alias #[P-BROKEN] find no AssetVariant by productionCode "
            "#[PC-NONE]!)",
            "c-sound.zip:LocalInstallCompleted" }));
    EXPECT_EQ(local.state().phase(), InstallPhase::failed);
    for (const QString& code : { QStringLiteral("P-MUSIC"), QStringLiteral("P-SOUND") }) {
        const std::optional<Alias> alias = storedAlias(code);
        EXPECT_TRUE(alias && alias->assetVariant()) << code.toStdString();
    }
    // The alias whose variant is missing must not be stored half linked.
    EXPECT_FALSE(storedAlias(QStringLiteral("P-BROKEN")));
    // Nothing of the broken package waits to be linked by a later run.
    EXPECT_NO_THROW(waitForTask(parts.service->linkAndLoadAllImportedAliasModels()));
}

TEST_F(LocalInstallBlocTest, APrivateRunWaitsForAContentInstallRun)
{
    // Both listeners append to this one list, so the position of an entry shows which queue
    // emitted first.
    QStringList order;
    auto queueSubscription = bloc().listen(
        [&](const InstallState& state) { order << QStringLiteral("queue:") + toString(state.phase()); });
    auto localOrder = local.listen(
        [&](const LocalInstallState& state) { order << QStringLiteral("local:") + toString(state.phase()); });
    bloc().add(AddInstallCandidatesEvent({ download(1, Kind::location, "Location") }, false));
    ASSERT_TRUE(idle());
    bloc().add(StartInstallationEvent());
    // The private run is started only once the content run is in progress; otherwise it could take
    // the lock first and the order would prove nothing.
    ASSERT_TRUE(runUntil([&] { return bloc().state().phase() == InstallPhase::progress; }, false));
    start({ place(privatePackage(Kind::sound, { { QStringLiteral("P-SOUND") } }).build(),
        QStringLiteral("sound.zip")) });
    ASSERT_TRUE(idle());
    // The callbacks hold order by reference, so they are cancelled while it still exists.
    queueSubscription.cancel();
    localOrder.cancel();

    EXPECT_EQ(bloc().state().phase(), InstallPhase::completed);
    EXPECT_EQ(local.state().phase(), InstallPhase::completed);
    // The list search matches whole entries, so the pattern needs ".*" after the prefix. For the
    // entries queue, queue, local the two indexes are 2 and 1, and the check holds. If no local
    // state was recorded, the index is -1 and the check fails.
    const qsizetype firstLocal = order.indexOf(QRegularExpression(QStringLiteral("local:.*")));
    const qsizetype lastQueue = order.lastIndexOf(QRegularExpression(QStringLiteral("queue:.*")));
    EXPECT_GT(firstLocal, lastQueue) << order.join(QLatin1Char(' ')).toStdString();
}

} // namespace
