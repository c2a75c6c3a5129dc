/*
 * Tests the download page in each state of the download holder: nothing to do, confirmation,
 * progress, failure and completion. Most tests store the start-up flag, bring the orchestration to
 * the confirmation of some scripted packages, show the page and then tap its buttons as a user
 * would. Results are read from the page's labels, the download state, the recorded navigation, the
 * usage record and the recorded exit. Packages answered with 404 fail, and gated ones wait until
 * the gate opens, which keeps a phase stable long enough to be checked.
 */
#include "content_update_fixture.h"

#include "common/widgets/dialogs/terms_dialog.h"
#include "common/widgets/modal/modal_layer.h"
#include "routes/content_update/download_page.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/indicators/stateful_sr_logo.h"
#include "routes/content_update/welcome_page.h"

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using Phase = UpdateOrchestrationPhase;

class DownloadPageTest : public ContentUpdatePagesTest {
public:
    // The page goes into the fixture's window, which deletes the page before it. The batch size is
    // how many downloads the page lets start together.
    DownloadPage* showDownloadPage(int batchSize = 4) { return show(new DownloadPage(scope, batchSize)); }

    // Empty when the label is missing or hidden, so an empty result means that the page is not
    // asking.
    QString question() const
    {
        auto* label = page->findChild<QLabel*>(QStringLiteral("download_question"));
        return label != nullptr && label->isVisibleTo(page) ? label->text() : QString();
    }
    QString progressHeader() const
    {
        auto* label = page->findChild<QLabel*>(QStringLiteral("download_progress_header"));
        return label != nullptr && label->isVisibleTo(page) ? label->text() : QString();
    }
    // Counts the tasks that have left the queue. Finished and failed ones are included, so this is
    // not the number of running transfers.
    int startedTasks() const
    {
        int started = 0;
        for (const DownloadTask& task : downloadBloc->state().tasks()) {
            started += std::holds_alternative<DownloadQueued>(task) ? 0 : 1;
        }
        return started;
    }
    // The topmost open dialog in the window, or null when none is open.
    ModalRoute* dialog() { return ModalLayer::of(&window)->topRoute(); }
    QStringList usageRecord() const { return usage->record; }
};

// One confirmation to show: how many packages, under which conditions, and the question and
// buttons expected for them. The name also becomes part of the test's name and of the picture's
// file name.
struct ConfirmationCase {
    const char* name;
    int packages;
    bool demo;
    // Sets the plan's total to 0 bytes while its packages stay in place.
    bool zeroTotal;
    const char* question;
    QStringList buttons;
};

class DownloadConfirmationTest : public DownloadPageTest,
                                 public ::testing::WithParamInterface<ConfirmationCase> { };

} // namespace

TEST_P(DownloadConfirmationTest, CountsTheQueuedPackagesAndOffersWhatTheRunAllows)
{
    const ConfirmationCase& c = GetParam();
    startUp(true);
    if (c.demo) {
        enableDemo();
    }
    QList<Package> packages;
    for (int i = 1; i <= c.packages; ++i) {
        packages << Package { i, QStringLiteral("LOC_%1").arg(i) };
    }
    DownloadCandidates plan = candidates(packages);
    const QList<DownloadReason> reasons { DownloadReason::install, DownloadReason::update,
        DownloadReason::repair };
    // The reasons go round by index: 0 is an install, 1 an update, 2 a repair. They are set before
    // the run starts, so the page is built with them.
    for (qsizetype i = 0; i < plan.size(); ++i) {
        plan[i]->setReason(reasons[i % 3]);
    }
    std::shared_ptr<const AssetSyncPlanResult> result = planOf(plan);
    if (c.zeroTotal) {
        result->plan->totalBytes = 0;
    }
    bloc->add(StartUpdateOrchestrationEvent(result));
    ASSERT_TRUE(reach(Phase::download));
    showDownloadPage();

    EXPECT_EQ(question(), QString::fromUtf8(c.question));
    // The order counts as well as the labels. An empty list means that the page may offer no
    // button at all.
    EXPECT_EQ(visibleButtons(), c.buttons);
    EXPECT_EQ(page->findChildren<WelcomePage*>().size(), 0);
    // One row per package, tagged by why it is downloaded, in the holder's order.
    QStringList tags;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (QStringList { "New", "Update", "Reinstall" }.contains(label->text())) {
            tags << label->text();
        }
    }
    // Takes as many tags as there are packages: one gives New, two give New and Update, three give
    // all of them.
    const QStringList expectedTags = QStringList { "New", "Update", "Reinstall" }.mid(0, c.packages);
    EXPECT_EQ(tags, expectedTags);
    EXPECT_TRUE(showsText(page, QStringLiteral("Alias 1")));
    gallery(QStringLiteral("confirmation_") + QString::fromUtf8(c.name));
}

// A single package has 1501 bytes, and 1501 / 1024 = 1.466 is shown as 1.47 KB. A demo run offers
// no Later, and a total of zero keeps the question but offers no buttons.
INSTANTIATE_TEST_SUITE_P(Cases, DownloadConfirmationTest,
    ::testing::Values(
        ConfirmationCase { "Three", 3, false, false,
            "You have <b>3</b> new Assets (4.40 KB) to update. Would you like to update it now or later?",
            { "Update", "Later" } },
        ConfirmationCase { "One", 1, false, false,
            "You have <b>1</b> new Asset (1.47 KB) to update. Would you like to update it now or later?",
            { "Update", "Later" } },
        ConfirmationCase { "Demo", 2, true, false,
            "You have <b>2</b> new Assets (2.93 KB) to update. Would you like to update it now or later?",
            { "Update" } },
        ConfirmationCase { "ZeroTotal", 2, false, true,
            "You have <b>2</b> new Assets (0 B) to update. Would you like to update it now or later?", {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadPageTest, UpdateReportsAndDownloadsInTheGivenBatches)
{
    developer = true;
    startUp(true);
    QList<Package> packages;
    // Nine packages against a batch of eight, all held by the gate: eight can start and the ninth
    // has to stay queued.
    for (int i = 1; i <= 9; ++i) {
        packages << Package { i, QStringLiteral("LOC_%1").arg(i), "Location", {}, 200, true };
    }
    confirm(packages);
    showDownloadPage(8);
    ASSERT_FALSE(page->findChild<DevCacheOverview*>() == nullptr);
    tap(labelled(page, QStringLiteral("Update")));

    ASSERT_TRUE(runUntil([this] { return startedTasks() == 8; }));
    EXPECT_EQ(usageRecord(), QStringList { "ContentUpdate_Update" });
    EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::progress);
    // The header counts finished packages, not started ones, so it still says 0 while eight
    // transfers are open.
    EXPECT_EQ(progressHeader(), QStringLiteral("Downloading asset (0 of 9)"));
    gallery(QStringLiteral("progress"));
    // With the gate open the first batch ends, and the ninth package must follow for the summary
    // to be reached.
    gate->open();
    ASSERT_TRUE(reach(Phase::summary));
}

TEST_F(DownloadPageTest, TheDeveloperCacheOverviewWaitsForEveryAnswer)
{
    developer = true;
    startUp(true);
    // Gives the overview an alias to list as deleted. It is set before the run is started, so that
    // the plan and the page can both find it.
    deletedCache->aliases = { installedLocation(QStringLiteral("OLD_1")) };
    const DownloadCandidates plan
        = confirm({ { 1, QStringLiteral("LOC_1") }, { 2, QStringLiteral("LOC_2") } });
    // One package already lies whole in the download folder.
    QFile cached(downloads.filePath(plan[0]->downloadLink().hash()));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.write(QByteArray(1501, 'b'));
    // Closing writes the buffered bytes to disk, so the overview finds the file at its full size.
    cached.close();
    showDownloadPage(8);
    auto* overview = page->findChild<DevCacheOverview*>();
    ASSERT_NE(overview, nullptr);
    // The overview gathers its data in the background, so its title and rows are read after it
    // reports that it has loaded.
    ASSERT_TRUE(runUntil([overview] { return overview->isLoaded(); }));
    EXPECT_EQ(overview->title(), QStringLiteral("Developer Cache Overview (1 cached / 1 missing)"));
    EXPECT_TRUE(showsText(page, QStringLiteral("Assets deleted (1):")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Delete")));
    EXPECT_TRUE(visibleButtons().contains(QStringLiteral("[Clear all Downloads]")));
    gallery(QStringLiteral("confirmation_developer"));

    tap(labelled(page, QStringLiteral("[Clear all Downloads]")));
    // QFile::exists looks at the disk on each call, so the closed file object can be polled until
    // the file is gone. The folder itself must survive the clearing.
    ASSERT_TRUE(runUntil([&cached] { return !cached.exists(); }));
    EXPECT_TRUE(QDir(downloads.path()).exists());
}

// With the installed flag stored, Later needs no question: no dialog opens, the run completes, the
// downloads return to idle and the app keeps running.
TEST_F(DownloadPageTest, LaterOutsideAFirstInstallationCancelsTheRun)
{
    startUp(true);
    confirm({ { 1, QStringLiteral("LOC_1") } });
    showDownloadPage();
    tap(labelled(page, QStringLiteral("Later")));
    EXPECT_EQ(ModalLayer::of(&window)->routeCount(), 0);
    ASSERT_TRUE(reach(Phase::completed));
    EXPECT_EQ(usageRecord(), QStringList { "ContentUpdate_Later" });
    EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::idle);
    EXPECT_TRUE(exits.codes().isEmpty());
}

TEST_F(DownloadPageTest, LaterOnAFirstInstallationAsksToCloseTheApp)
{
    // The first round chooses to close the app and the second to download after all. Both share
    // one fixture, so the usage record and the exit codes are emptied at the start of each.
    for (const bool closeApp : { true, false }) {
        SCOPED_TRACE(closeApp);
        usage->record.clear();
        exits.exit->codes.clear();
        // The confirmation was built before the start-up check found a first installation.
        startUp(true);
        // Each round uses its own package, so the second does not depend on what the first left
        // behind.
        const qint64 id = closeApp ? 1 : 2;
        confirm({ { id, QStringLiteral("LOC_%1").arg(id) } });
        showDownloadPage();
        // The flag has to be removed by hand: startUp with no value stores nothing but would leave
        // the earlier true in place, and the check would not see a first installation.
        waitForTask(preferences->remove(QStringLiteral("hasInstalledOnce")));
        startUp(std::nullopt);
        ASSERT_EQ(startup->state().isFirstInstallation(), true);
        // The page already on screen keeps its two buttons and does not turn into the welcome
        // page, so Later can still be tapped.
        ASSERT_EQ(visibleButtons(), (QStringList { "Update", "Later" }))
            << texts(page).join('|').toStdString();

        tap(labelled(page, QStringLiteral("Later")));
        ModalRoute* route = dialog();
        ASSERT_NE(route, nullptr);
        EXPECT_TRUE(showsText(route, QStringLiteral("Close the App?")));
        EXPECT_TRUE(showsText(route,
            QStringLiteral("You need to download the audio files to run Sonorell.\nYou can download them at "
                           "any time.")));
        EXPECT_EQ(buttonLabels(route->content()), (QStringList { "Download", "Close app" }));
        if (closeApp) {
            gallery(QStringLiteral("close_app_dialog"));
        }
        // A tap beside the dialog must not dismiss it; the user has to pick one of the two
        // answers.
        tapBarrier(route);
        ASSERT_EQ(dialog(), route);

        tap(labelled(route->content(), closeApp ? QStringLiteral("Close app") : QStringLiteral("Download")));
        if (closeApp) {
            ASSERT_TRUE(runUntil([this] { return !exits.codes().isEmpty(); }));
            // Closing the app neither starts nor cancels the downloads, which is why the run has
            // to be ended by hand below.
            EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::confirmation);
            // Leaves the run for the next round.
            downloadBloc->add(CancelDownloadsEvent());
            ASSERT_TRUE(reach(Phase::completed));
        } else {
            // Choosing Download starts the transfer straight from the dialog, without another tap
            // on Update.
            ASSERT_TRUE(reach(Phase::summary));
            EXPECT_TRUE(exits.codes().isEmpty());
        }
        // Closing the app reports its exit as every end of the program does.
        EXPECT_EQ(usageRecord(),
            closeApp ? (QStringList { "ContentUpdate_Later", "AppExit" })
                     : QStringList { "ContentUpdate_Later" });
        EXPECT_EQ(dialog(), nullptr);
    }
}

// With no flag stored the start-up check finds a first installation, and the page shows the
// welcome view in place of the question. The download button there leads through the terms dialog,
// first declined and then accepted.
TEST_F(DownloadPageTest, AFirstInstallationIsWelcomedAndGatedByTheTerms)
{
    startUp(std::nullopt);
    QList<Package> packages;
    for (int i = 1; i <= 5; ++i) {
        // Five gated packages against a batch of four, so that a start shows up as exactly four
        // tasks out of the queue.
        packages << Package { i, QStringLiteral("LOC_%1").arg(i), "Location", {}, 200, true };
    }
    confirm(packages);
    showDownloadPage(4);
    auto* welcome = page->findChild<WelcomePage*>();
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(question(), QString());
    EXPECT_TRUE(showsText(welcome, QStringLiteral("We're glad you're here.")));
    EXPECT_TRUE(showsText(welcome, QStringLiteral("One-time download")));
    gallery(QStringLiteral("welcome"));

    // Declined: the dialog closes without acceptance and nothing changes.
    tap(welcome->downloadButton());
    ModalRoute* terms = dialog();
    ASSERT_NE(terms, nullptr);
    ASSERT_NE(qobject_cast<TermsDialog*>(terms->content()), nullptr);
    gallery(QStringLiteral("welcome_terms"));
    // The terms cannot be dismissed by a tap beside them either. The test closes the dialog in
    // code to stand for leaving without consent.
    tapBarrier(terms);
    ASSERT_EQ(dialog(), terms);
    terms->close();
    drainDialogEvents();
    // Neither key may exist after a refusal; a stored false or a stored version would already be a
    // change.
    EXPECT_FALSE(preferences->containsKey(QStringLiteral("tosAccepted")));
    EXPECT_FALSE(preferences->containsKey(QStringLiteral("tosVersion")));
    EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::confirmation);
    EXPECT_EQ(page->findChild<WelcomePage*>(), welcome);

    // Accepted: stored, then the downloads start in batches of the page's size.
    tap(welcome->downloadButton());
    ASSERT_NE(dialog(), nullptr);
    tap(labelled(dialog()->content(), QStringLiteral("ACCEPT & CONTINUE")));
    ASSERT_TRUE(runUntil([this] { return startedTasks() == 4; }));
    EXPECT_EQ(preferences->getBool(QStringLiteral("tosAccepted")), true);
    EXPECT_EQ(preferences->tosVersion(), QStringLiteral("1.0"));
    // Two entries, because each tap on the download button is reported before the terms are
    // answered, including the one that was declined.
    EXPECT_EQ(usageRecord(), (QStringList { "ContentUpdate_Update", "ContentUpdate_Update" }));
    gate->open();
    ASSERT_TRUE(reach(Phase::summary));
}

// Acceptance and version are both stored up front, so the tap on the download button opens no
// dialog and the run goes on to its summary.
TEST_F(DownloadPageTest, TermsAcceptedBeforeInThisVersionAskNothing)
{
    waitForTask(preferences->setTosAccepted());
    waitForTask(preferences->setTosVersion());
    startUp(std::nullopt);
    confirm({ { 1, QStringLiteral("LOC_1") } });
    showDownloadPage();
    auto* welcome = page->findChild<WelcomePage*>();
    ASSERT_NE(welcome, nullptr);
    tap(welcome->downloadButton());
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_TRUE(reach(Phase::summary));
}

TEST_F(DownloadPageTest, TermsOfAnOlderVersionAreAskedAgain)
{
    waitForTask(preferences->setTosAccepted());
    // The stored acceptance alone is not enough: its version 0.9 differs from the current 1.0, so
    // the dialog must come back.
    waitForTask(preferences->setValue(QStringLiteral("tosVersion"), QStringLiteral("0.9")));
    startUp(std::nullopt);
    confirm({ { 1, QStringLiteral("LOC_1") } });
    showDownloadPage();
    tap(page->findChild<WelcomePage*>()->downloadButton());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_NE(qobject_cast<TermsDialog*>(dialog()->content()), nullptr);
    dialog()->close();
    drainDialogEvents();
}

TEST_F(DownloadPageTest, ProgressCountsFailedPackagesAsDone)
{
    struct Row {
        QList<Package> packages;
        // The noun follows the number done, not the total: one failure out of two gives "asset (1
        // of 2)", while one failure and one success out of three give "assets (2 of 3)".
        QString header;
    };
    // Failed 404s and a finished package count; the gated one keeps the phase in progress.
    for (const Row& row : { Row { { { 1, QStringLiteral("LOC_1"), "Location", {}, 404 },
                                      { 2, QStringLiteral("LOC_2"), "Location", {}, 200, true } },
                                QStringLiteral("Downloading asset (1 of 2)") },
             Row { { { 3, QStringLiteral("LOC_3"), "Location", {}, 404 }, { 4, QStringLiteral("LOC_4") },
                       { 5, QStringLiteral("LOC_5"), "Location", {}, 200, true } },
                 QStringLiteral("Downloading assets (2 of 3)") } }) {
        SCOPED_TRACE(row.header.toStdString());
        startUp(true);
        const DownloadCandidates plan = confirm(row.packages);
        showDownloadPage();
        tap(labelled(page, QStringLiteral("Update")));
        ASSERT_TRUE(runUntil([this] { return !progressHeader().isEmpty(); }));
        // Later progress keeps the pulsing logo rather than making a new one.
        const QPointer<StatefulSRLogo> logo = page->findChild<StatefulSRLogo*>();
        // A QPointer turns null when its object is deleted, so the check after the later progress
        // shows that this same logo is still alive.
        ASSERT_FALSE(logo.isNull());
        ASSERT_TRUE(runUntil([this, &row] { return progressHeader() == row.header; }))
            << progressHeader().toStdString();
        EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::progress);
        EXPECT_FALSE(logo.isNull());
        EXPECT_TRUE(logo->isVisibleTo(page));

        // Cancel waits for the run to complete before it goes home.
        navigator->routes.clear();
        // The gated package is still open at this point, so the cancel interrupts a running
        // transfer.
        tap(labelled(page, QStringLiteral("Cancel")));
        ASSERT_TRUE(runUntil([this] { return !navigator->routes.isEmpty(); }));
        // Read once the navigation has been recorded: by then the orchestration must already have
        // completed.
        EXPECT_EQ(bloc->phase(), Phase::completed);
        EXPECT_EQ(navigator->routes, QStringList { "/" });
        settle();
    }
}

TEST_F(DownloadPageTest, AfterACancelTheProgressViewDisablesItsButtons)
{
    // A download holder of its own, which no orchestration releases after the cancel.
    auto ownManager = std::make_shared<DownloadManager>(downloadService);
    auto ownDownloads = std::make_shared<DownloadBloc>(ownManager, nullptr);
    // Provided before the page is built, so that the page follows this holder and not the
    // fixture's.
    scope->provide<DownloadBloc>(ownDownloads);
    const DownloadCandidates plan = candidates({ { 1, QStringLiteral("LOC_1"), "Location", {}, 200, true },
        { 2, QStringLiteral("LOC_2"), "Location", {}, 200, true } });
    // Loads the plan straight into the holder, which brings up the confirmation without any
    // orchestration run.
    ownDownloads->add(LoadPlanEvent(planOf(plan)->plan, false));
    showDownloadPage();
    tap(labelled(page, QStringLiteral("Update")));
    ASSERT_TRUE(
        runUntil([&ownDownloads] { return ownDownloads->state().phase() == DownloadPhase::progress; }));
    // Both packages are gated, so the cancel arrives while their transfers are still waiting.
    ownDownloads->add(CancelDownloadsEvent());
    ASSERT_TRUE(runUntil([&ownDownloads] { return ownDownloads->state().cancelled(); }));
    // A transfer that reports once more after the cancel keeps the cancelled holder in progress.
    Q_EMIT ownManager->taskPublished(DownloadInProgress { plan[0], 0.5 });
    ASSERT_TRUE(runUntil([this] { return showsText(page, QStringLiteral("download canceled...")); }));
    // Cancelled and in progress at the same time is the state under test; in any other phase the
    // page would not show the progress view with its buttons.
    ASSERT_EQ(ownDownloads->state().phase(), DownloadPhase::progress);
    gallery(QStringLiteral("progress_cancelled"));

    for (const QString& label : { QStringLiteral("Background"), QStringLiteral("Cancel") }) {
        auto* button = qobject_cast<RoundTextButtonV2*>(labelled(page, label));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isDisabled()) << label.toStdString();
    }
    // A disabled button must also do nothing when tapped, so the holder may not switch to the
    // background.
    tap(labelled(page, QStringLiteral("Background")));
    EXPECT_FALSE(ownDownloads->state().background());
    // Removed before the gate opens, so the held transfers end with no page listening. The
    // fixture's pointer turns null with it, and the later delete in the destructor does nothing.
    delete page;
    gate->open();
    settle();
}

TEST_F(DownloadPageTest, FailedDownloadsOfferRetryAndSkip)
{
    startUp(true);
    confirm({ { 1, QStringLiteral("LOC_1"), "Location", {}, 404 }, { 2, QStringLiteral("LOC_2") } });
    showDownloadPage();
    tap(labelled(page, QStringLiteral("Update")));
    ASSERT_TRUE(runUntil([this] { return downloadBloc->state().phase() == DownloadPhase::failed; }));
    drainDialogEvents();
    EXPECT_TRUE(showsText(page, QStringLiteral("Download failed")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Alias 1")));
    // The failed view lists what went wrong; the package that arrived is left out.
    EXPECT_FALSE(showsText(page, QStringLiteral("Alias 2")));
    EXPECT_EQ(visibleButtons(), (QStringList { "Retry", "Skip" }));
    gallery(QStringLiteral("failed"));

    // Retry downloads the failed package again, which fails again; Skip drops it.
    tap(labelled(page, QStringLiteral("Retry")));
    // The phase is already failed before the retry takes effect, so it proves nothing alone. The
    // second request for the first package shows that the download was really tried again.
    ASSERT_TRUE(runUntil([this] {
        return host.requestsTo(QStringLiteral("/p1")).size() >= 2
            && downloadBloc->state().phase() == DownloadPhase::failed;
    }));
    // Dropping the failed package lets the run go on with the one that arrived.
    tap(labelled(page, QStringLiteral("Skip")));
    ASSERT_TRUE(reach(Phase::summary));
}

// No run is started here, so the download holder has no plan and the page offers just the way
// back.
TEST_F(DownloadPageTest, WithNothingToDownloadBackGoesHome)
{
    showDownloadPage();
    EXPECT_TRUE(showsText(page, QStringLiteral("No Assets found to update!")));
    gallery(QStringLiteral("idle"));
    tap(labelled(page, QStringLiteral("Back")));
    EXPECT_EQ(navigator->routes, QStringList { "/" });
}

TEST_F(DownloadPageTest, CompletedDownloadsAreListed)
{
    startUp(true);
    const DownloadCandidates plan = confirm({ { 1, QStringLiteral("LOC_1") } });
    showDownloadPage();
    // The download holder alone, without the orchestration moving on to the install.
    downloadBloc->add(StartDownloadsEvent(plan, 4));
    // Alias 1 is listed in the confirmation too, so its text would be found at once; the phase
    // makes the wait last until the download is complete.
    ASSERT_TRUE(runUntil([this] {
        return showsText(page, QStringLiteral("Alias 1"))
            && downloadBloc->state().phase() == DownloadPhase::completed;
    }));
    gallery(QStringLiteral("completed"));
}
