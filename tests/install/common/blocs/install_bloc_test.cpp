/*
 * Checks the install queue at two levels: the phase InstallState works out from its tasks and the
 * confirmed flag, and the bloc's answers to events with packages to install. The bloc tests turn
 * packages into candidates, add them to the queue, let a run go through and then compare tasks,
 * phases, stored aliases and log messages. Events are handled one after another, so one that is
 * added during a run takes effect after it. Recorded states and log messages pile up within a
 * test, which is why some checks clear the states first or compare with an earlier count.
 */
#include "install_bloc_fixture.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

using Kind = ReadyPackage::Kind;

namespace {

// Answers every package of one kind with a given result, as no real worker does for `repaired`.
class GivenResultWorker final : public IFinalizableInstallWorker {
public:
    explicit GivenResultWorker(InstallResult result)
        : m_result(result)
    {
    }
    // Looks at none of its arguments and completes at once with the fixed result. It sets no alias
    // on the candidate, so an alias found there afterwards must have been there before the run.
    QCoro::Task<InstallResult> install(
        std::shared_ptr<DownloadedInstallCandidate>, QString, QString, QStringList) override
    {
        co_return m_result;
    }
    // The co_return makes this a coroutine, so a caller can await it although there is nothing to
    // do.
    QCoro::Task<void> finalizeInstall() override { co_return; }

private:
    InstallResult m_result;
};

// Builds a state without a bloc. The candidates are empty, as the phase is to follow from the
// tasks and the confirmed flag alone.
InstallState stateOf(QList<InstallTask> tasks, bool confirmed)
{
    QList<InstallTaskEntry> entries;
    for (const InstallTask& task : tasks) {
        entries << InstallTaskEntry {
            std::make_shared<DownloadedInstallCandidate>(std::nullopt, std::nullopt, QString()), task
        };
    }
    return InstallState(entries, confirmed);
}

} // namespace

// With no tasks the flag decides between idle and completed. Unconfirmed tasks give confirmation.
// Once confirmed, a queued or started task gives progress, then a failed one gives failed, and
// completed is what remains. The order matters for mixed lists: completed, started, failed is
// still progress, because the run has not ended.
TEST(InstallStatePhase, TheFiveRulesApplyInOrder)
{
    const InstallTask queued = InstallQueued {};
    const InstallTask started = InstallStarted {};
    const InstallTask completed = InstallCompleted {};
    const InstallTask failed = InstallFailed { QStringLiteral("x") };
    struct Row {
        QList<InstallTask> tasks;
        bool confirmed;
        InstallPhase phase;
    };
    for (const Row& row : {
             Row { {}, false, InstallPhase::idle },
             Row { {}, true, InstallPhase::completed },
             // Unconfirmed tasks wait for the user whatever their state.
             Row { { failed, completed }, false, InstallPhase::confirmation },
             Row { { queued }, false, InstallPhase::confirmation },
             Row { { completed, started, failed }, true, InstallPhase::progress },
             Row { { failed, queued }, true, InstallPhase::progress },
             Row { { completed, failed }, true, InstallPhase::failed },
             Row { { completed, completed }, true, InstallPhase::completed },
         }) {
        SCOPED_TRACE(stateOf(row.tasks, row.confirmed).toString().toStdString());
        EXPECT_EQ(stateOf(row.tasks, row.confirmed).phase(), row.phase);
    }
}

// Takes one queue through its whole life. The damaged package sits in the middle, so the third one
// shows that a run goes on after a failure.
TEST_F(InstallBlocTest, AFailingPackageBetweenTwoGoodOnesFailsAloneThenRetrySkipAndFinish)
{
    const auto location = download(1, Kind::location, "Location");
    const auto damaged = download(2, Kind::global, "Global", /*damaged=*/true);
    const auto music = download(3, Kind::music, "Music");
    bloc().add(AddInstallCandidatesEvent({ location, damaged, music }, true));
    // A queued or started task keeps the phase at progress, so failed is reached only when the
    // last package has been dealt with.
    ASSERT_TRUE(runUntil([this] { return bloc().state().phase() == InstallPhase::failed; }));
    const QString locationCode = location->aliasModel->aliasProductionCode();
    const QString musicCode = music->aliasModel->aliasProductionCode();
    const QString damagedCode = damaged->aliasModel->aliasProductionCode();
    ASSERT_EQ(tasks().size(), 3);
    EXPECT_EQ(tasks().at(0), locationCode + ":InstallCompleted");
    // Only the start is compared, since InstallFailed carries its reason in the brackets.
    EXPECT_TRUE(tasks().at(1).startsWith(damagedCode + ":InstallFailed(")) << tasks().at(1).toStdString();
    EXPECT_EQ(tasks().at(2), musicCode + ":InstallCompleted");
    EXPECT_EQ(phaseNames(), (QStringList { "progress", "failed" }));
    EXPECT_EQ(aliasCodes(), (QStringList { locationCode, musicCode }));
    // The test and the queue share the candidate objects: the run writes the installed alias into
    // them, and the failed candidate is left without one.
    EXPECT_EQ(location->alias->aliasModel().aliasProductionCode(), locationCode);
    EXPECT_FALSE(damaged->alias.has_value());
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Asset not installed")).size(), 1);
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Asset installed: ")).size(), 2);
    // One message with a rule of 34 dashes per package, the failed one included, gives three.
    EXPECT_EQ(log.messagesContaining(QString(34, QLatin1Char('-'))).size(), 3);

    // Retry runs the failed package alone again; it fails again.
    states.clear();
    bloc().add(RetryInstallationsEvent());
    ASSERT_TRUE(idle());
    EXPECT_EQ(phaseNames(), (QStringList { "progress", "failed" }));
    // The log was not cleared: three messages from the first run and one from the retry make four.
    // Running the whole queue again would have made six.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Installing asset : ")).size(), 4);

    // Skip drops it; Finish rebuilds the universes from the installed aliases and empties the queue.
    bloc().add(SkipInstallationsEvent());
    ASSERT_TRUE(idle());
    EXPECT_EQ(tasks(), (QStringList { locationCode + ":InstallCompleted", musicCode + ":InstallCompleted" }));
    EXPECT_EQ(bloc().state().phase(), InstallPhase::completed);
    bloc().add(FinishInstallationEvent());
    ASSERT_TRUE(idle());
    EXPECT_EQ(bloc().state().phase(), InstallPhase::idle);
    ASSERT_EQ(universes->calls.size(), 1);
    // The order in which Finish passes the aliases on is not part of what is checked, so the list
    // is sorted before the comparison.
    QStringList rebuilt = universes->calls.at(0);
    rebuilt.sort();
    EXPECT_EQ(rebuilt, aliasCodes());
    // Alias id 1 is the location. Finish also removes the downloaded model that was kept for it.
    EXPECT_FALSE(waitForTask(parts.service->getDownloadedAliasModelByAliasId(1)).has_value());
}

// Uses the "Reset install worker" message as the mark of a real run: an event that finds nothing
// to do must not add another one.
TEST_F(InstallBlocTest, AddReplacesTheQueueAndEmptyOrFailureFreeRunsEndAtOnce)
{
    // Without immediate start the queue waits; a later Add replaces it.
    bloc().add(AddInstallCandidatesEvent({ download(1, Kind::location, "Location") }, false));
    ASSERT_TRUE(idle());
    EXPECT_EQ(bloc().state().phase(), InstallPhase::confirmation);
    const auto sound = download(4, Kind::sound, "Sound");
    bloc().add(AddInstallCandidatesEvent({ sound }, false));
    ASSERT_TRUE(idle());
    EXPECT_EQ(tasks(), QStringList { sound->aliasModel->aliasProductionCode() + ":InstallQueued" });

    // "Install Now" confirms and runs.
    bloc().add(StartInstallationEvent());
    ASSERT_TRUE(idle());
    EXPECT_EQ(bloc().state().phase(), InstallPhase::completed);
    EXPECT_EQ(log.messagesContaining(QStringLiteral("_onStartInstallation Confirm installing")).size(), 1);

    // Retry without failures publishes again and starts no run.
    const int resets = log.messagesContaining(QStringLiteral("Reset install worker")).size();
    states.clear();
    bloc().add(RetryInstallationsEvent());
    ASSERT_TRUE(idle());
    // A single state is still published although nothing changed, so a listener waiting for an
    // answer to Retry gets one.
    EXPECT_EQ(states.size(), 1);
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Reset install worker")).size(), resets);

    // An empty Add with immediate start completes with nothing to install.
    bloc().add(AddInstallCandidatesEvent({}, true));
    ASSERT_TRUE(idle());
    // The empty list has replaced the finished sound task. No tasks together with the confirmed
    // flag make the phase completed and not idle.
    EXPECT_EQ(bloc().state().phase(), InstallPhase::completed);
    EXPECT_EQ(
        log.messagesContaining(QStringLiteral("_onStartInstallation Nothing found to install")).size(), 1);
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Reset install worker")).size(), resets);
}

// Covers the result repaired, where a package counts as done although the worker hands back no
// alias. What the bloc then logs depends on whether the candidate already has one.
TEST_F(InstallBlocTest, ARepairedPackageCompletesWithoutAliasUnlessAnEarlierAttemptSetOne)
{
    // One worker fills all the slots set here, so the answer is repaired whichever kind a
    // candidate has.
    ContentInstallService::Workers workers;
    const auto repaired = std::make_shared<GivenResultWorker>(InstallResult::repaired);
    workers.global = workers.music = workers.local = workers.sound = workers.preset = workers.skin
        = workers.config = workers.universe = workers.alwaysRun = repaired;
    workers.musicMap = repaired;
    useDownloadService(std::make_shared<ContentInstallService>(
        std::make_shared<const FileExtractor>(), parts.presets, workers));
    const auto first = download(1, Kind::location, "Location");
    const auto second = download(2, Kind::global, "Global");
    // Stands for an alias that an earlier attempt left on the candidate. The run must keep it and
    // report the package as installed.
    second->alias = Alias(*second->aliasModel, nullptr);

    bloc().add(AddInstallCandidatesEvent({ first, second }, true));
    ASSERT_TRUE(idle());
    EXPECT_EQ(bloc().state().phase(), InstallPhase::completed);
    // Nothing reaches the database, not even for the second candidate: its alias exists only in
    // memory.
    EXPECT_TRUE(aliasCodes().isEmpty());
    EXPECT_EQ(
        log.messagesContaining(QStringLiteral("_onStartInstallation no alias installed for ")).size(), 1);
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("_onStartInstallation no alias installed for "))
                    .at(0)
                    .contains(first->aliasModel->toString()));
    // The one "installed" message belongs to the second candidate, as the check above ties the "no
    // alias" message to the first.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Asset installed: ")).size(), 1);
}

// Three events wait in line: the Add, a start that runs both packages, and a start that finds no
// queued task left. The second start must end with a log message and neither install again nor
// fail.
TEST_F(InstallBlocTest, TwoStartsGiveOneRun)
{
    const auto location = download(1, Kind::location, "Location");
    const auto music = download(3, Kind::music, "Music");
    bloc().add(AddInstallCandidatesEvent({ location, music }, false));
    // "Install Now" pressed twice, and an Add with immediate start: each queued behind the run.
    bloc().add(StartInstallationEvent());
    bloc().add(StartInstallationEvent());
    ASSERT_TRUE(idle());
    EXPECT_EQ(bloc().state().phase(), InstallPhase::completed);
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Reset install worker")).size(), 1);
    // Two messages for two packages, so neither was installed twice.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Installing asset : ")).size(), 2);
    EXPECT_EQ(
        log.messagesContaining(QStringLiteral("_onStartInstallation Nothing found to install")).size(), 1);
    EXPECT_EQ(aliasCodes().size(), 2);
    EXPECT_TRUE(reportedTexts().isEmpty()) << reportedTexts().join("\n").toStdString();
}

// Adds Finish and a new Add in the middle of a run. Applied at once, they would empty or replace
// the queue under the packages still being installed.
TEST_F(InstallBlocTest, FinishAndAddDuringARunApplyAfterIt)
{
    const auto location = download(1, Kind::location, "Location");
    const auto music = download(3, Kind::music, "Music");
    const auto sound = download(4, Kind::sound, "Sound");
    bloc().add(AddInstallCandidatesEvent({ location, music }, true));
    // Waits until the run has really begun; otherwise the next two events would not arrive during
    // it.
    ASSERT_TRUE(runUntil([this] { return bloc().state().phase() == InstallPhase::progress; }, false));
    bloc().add(FinishInstallationEvent());
    bloc().add(AddInstallCandidatesEvent({ sound }, true));
    ASSERT_TRUE(idle());
    // The run kept the alias models its packages needed; then Finish, then the new run.
    EXPECT_EQ(location->result, InstallResult::installed);
    EXPECT_EQ(music->result, InstallResult::installed);
    EXPECT_EQ(sound->result, InstallResult::installed);
    // The sequence shows the order: the first run completes, Finish brings idle, and only then
    // does the second run begin.
    EXPECT_EQ(phaseNames(), (QStringList { "progress", "completed", "idle", "progress", "completed" }));
    ASSERT_EQ(universes->calls.size(), 1);
    // The rebuild got two aliases, location and music. The sound was installed after it, which is
    // why three are stored at the end.
    EXPECT_EQ(universes->calls.at(0).size(), 2);
    EXPECT_EQ(aliasCodes().size(), 3);
    EXPECT_TRUE(reportedTexts().isEmpty()) << reportedTexts().join("\n").toStdString();
}

TEST_F(InstallBlocTest, TheRunEndsOnlyOnceTheMapTableHoldsItsRows)
{
    // The CSV row Forest,relaxed,M1,1 is expected back as Forest/relaxed/M1: location, situation
    // and music, without the last column.
    CatalogueAlias alias = mapAlias(10, QStringLiteral("MAP-A"), QStringLiteral("5"));
    alias.kind = "SRMap";
    const auto map
        = downloadOf(alias, mapPackage("AV110", "Map A", mapCsv({ QStringLiteral("Forest,relaxed,M1,1") })));
    // Filled inside the listener, at the moment the end of the run is published. Reading the table
    // after idle() would also accept rows that were written too late.
    QStringList rowsAtEnd;
    const auto watch = bloc().listen([this, &rowsAtEnd](const InstallState& state) {
        if (state.phase() == InstallPhase::completed || state.phase() == InstallPhase::failed) {
            rowsAtEnd = tableRows();
        }
    });
    bloc().add(AddInstallCandidatesEvent({ map }, true));
    ASSERT_TRUE(idle());
    EXPECT_EQ(bloc().state().phase(), InstallPhase::completed);
    EXPECT_EQ(rowsAtEnd, QStringList { "Forest/relaxed/M1" });
}

// Each row brings the bloc to a phase where it rests and then finishes. Progress has no row here,
// because a Finish added during a run waits for its end, as FinishAndAddDuringARunApplyAfterIt
// shows.
TEST_F(InstallBlocTest, FinishEmptiesTheQueueInEveryPhaseAndKeepsTheLocalInstall)
{
    struct Row {
        const char* name;
        std::function<void()> reach;
        InstallPhase phase;
    };
    // Gives each downloaded package its own alias id. The lambdas hold it by reference and run
    // later, in the loop, so it has to outlive them.
    int next = 1;
    const QList<Row> rows {
        { "idle", [] {}, InstallPhase::idle },
        { "confirmation",
            [&] {
                bloc().add(
                    AddInstallCandidatesEvent({ download(next++, Kind::location, "Location") }, false));
            },
            InstallPhase::confirmation },
        { "failed",
            [&] {
                bloc().add(
                    AddInstallCandidatesEvent({ download(next++, Kind::global, "Global", true) }, true));
            },
            InstallPhase::failed },
        { "completed", [&] { bloc().add(AddInstallCandidatesEvent({}, true)); }, InstallPhase::completed },
    };
    // A path that does not exist leaves a failed local install in the state, the part that Finish
    // must not touch.
    bloc().add(SharedPresetInstallationEvent(QStringLiteral("/nowhere/x.srpreset"), QStringLiteral("X")));
    ASSERT_TRUE(idle());
    const LocalInstallStatus local = bloc().state().localInstall();
    ASSERT_TRUE(local.failed);
    // The rows share one bloc. Each starts from the empty, unconfirmed queue that the Finish of
    // the row before has left.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.reach();
        ASSERT_TRUE(idle());
        ASSERT_EQ(bloc().state().phase(), row.phase);
        bloc().add(FinishInstallationEvent());
        ASSERT_TRUE(idle());
        EXPECT_TRUE(bloc().state().tasks().isEmpty());
        EXPECT_FALSE(bloc().state().isConfirmed());
        EXPECT_TRUE(bloc().state().localInstall().failed);
        EXPECT_EQ(bloc().state().localInstall().presetName, local.presetName);
    }
    // Each Finish asks for one rebuild, even from idle with nothing installed: four rows, four
    // calls.
    EXPECT_EQ(universes->calls.size(), rows.size());
}

TEST_F(InstallBlocTest, UpdatesUnderNewUuidsEachReplaceTheOneInstalledJustBefore)
{
    // One location coming again and again under new UUIDs, as successive updates of it would.
    const CatalogueAlias alias = catalogueAlias(1, ReadyPackage::of(Kind::location), "Location");
    catalogue.add(alias);
    publish(catalogue);
    const QStringList uuids { QStringLiteral("0a000000-0000-4000-8000-00000000000a"),
        QStringLiteral("0a000000-0000-4000-8000-00000000000b"),
        QStringLiteral("0a000000-0000-4000-8000-00000000000c"),
        QStringLiteral("0a000000-0000-4000-8000-00000000000d") };
    // Builds the candidate by hand. The new UUID goes into both the package and its srasset so
    // that the two agree, while alias and variant code AV101 stay the same. Each update has its
    // own hash, such as h101-0 for the first.
    const auto update = [&](int i) {
        ReadyPackage ready = ReadyPackage::of(Kind::location);
        ready.assetId = uuids.at(i);
        ready.srasset["local"]["id"] = uuids.at(i).toStdString();
        const QString hash = QStringLiteral("h101-%1").arg(i);
        return std::make_shared<DownloadedInstallCandidate>(modelOf(alias),
            AssetVariantDownloadLink(
                alias.variant(), QStringLiteral("AV101"), QStringLiteral("https://content.invalid/p1"), hash),
            zip(ready.build(), hash));
    };
    const auto installedUuids = [this] {
        QStringList ids;
        for (const LocalAsset& asset : waitForTask(parts.locals->getAllLocalAssets())) {
            ids << asset.id()->toString();
        }
        return ids;
    };
    // Gives an empty string unless there is exactly one alias, so a duplicate fails the comparison
    // just as a missing alias does.
    const auto linkedUuid = [this]() -> QString {
        const QList<Alias> aliases = waitForTask(parts.service->getAllAliases());
        return aliases.size() == 1 ? aliases.at(0).assetVariant()->id()->toString() : QString();
    };
    // The installed UUID that each update check found under another one.
    const auto replaced = [this, &uuids] {
        QStringList found;
        for (const QString& message : log.messagesContaining(QStringLiteral("Uuid different!"))) {
            for (const QString& uuid : uuids) {
                // The message names two UUIDs. The one directly before the "To Install" line is
                // the installed one, so the incoming UUID is not counted.
                if (message.contains(QStringLiteral("- Uuid : ") + uuid + QStringLiteral("\nTo Install"))) {
                    found << uuid;
                }
            }
        }
        return found;
    };

    // All three go through one run: the first finds nothing installed, the second finds the
    // first's UUID and the third the second's. That makes two replacements and leaves only the
    // third installed.
    bloc().add(AddInstallCandidatesEvent({ update(0), update(1), update(2) }, true));
    ASSERT_TRUE(runUntil([this] { return bloc().state().phase() == InstallPhase::completed; }));
    EXPECT_EQ(replaced(), (QStringList { uuids.at(0), uuids.at(1) }));
    EXPECT_EQ(installedUuids(), QStringList { uuids.at(2) });
    EXPECT_EQ(linkedUuid(), uuids.at(2));
    bloc().add(FinishInstallationEvent());
    ASSERT_TRUE(idle());

    // Once deleted, nothing is left to replace: the next install finds no other UUID.
    waitForTask(parts.service->deleteAlias(alias.tags.at(0).section(QLatin1Char('='), 1)));
    EXPECT_TRUE(installedUuids().isEmpty());
    bloc().add(AddInstallCandidatesEvent({ update(3) }, true));
    ASSERT_TRUE(runUntil([this] { return bloc().state().phase() == InstallPhase::completed; }));
    // Still the two messages from the first run, as the log was not cleared; the fourth install
    // added none.
    EXPECT_EQ(replaced().size(), 2);
    EXPECT_EQ(installedUuids(), QStringList { uuids.at(3) });
    EXPECT_EQ(linkedUuid(), uuids.at(3));
}
