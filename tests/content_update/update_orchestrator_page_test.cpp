/*
 * Runs UpdateOrchestratorPage through whole update runs and checks which view it shows, which
 * alerts open over it and when it goes to "/". The bloc moves the run through its phases, the page
 * swaps its view to match, and the download and install parts report back to the bloc. Tests
 * open() the page, wait with reach() or runUntil(), and keep a run in its download with a gated
 * package until gate->open(). The lists phases and navigator->routes grow during a test, so loops
 * that check their full contents clear them between passes.
 */
#include "content_update/content_update_fixture.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/modal/modal_layer.h"
#include "common/services/download/free_disk_space_override.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/terms_dialog.h"
#include "routes/content_update/download_page.h"
#include "routes/content_update/update_orchestrator_page.h"
#include "routes/content_update/welcome_page.h"
#include "routes/content_update/update_tutorial_overlay.h"
#include "app/view/sr_router.h"
#include "core/global_data/intent_data.h"
#include "utils/bloc/bloc_observer.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

using View = UpdateOrchestratorPage::PhaseView;

// Counts the events added to any holder, by type name.
class EventCounter final : public BlocObserver {
public:
    void onEvent(const BlocBase& /*bloc*/, const ObservedValue& event) override
    {
        // A missing entry starts at zero, so the first event of a type gives one.
        ++counts[event.typeName()];
    }
    void onTransition(const BlocBase& /*bloc*/, const ObservedTransition& /*transition*/) override { }
    QHash<QString, int> counts;
};

// Stands in for the paged tutorial viewer; records what was asked of it.
class RecordingTutorials final : public ITutorialViewerFactory {
public:
    QWidget* create(TutorialType type, int height, QWidget* parent) override
    {
        // One entry is added per call, so a test sees the kind and height that were asked for and
        // also that the viewer was made just once.
        made << std::make_pair(type, height);
        auto* viewer = new QLabel(
            type == TutorialType::demo ? QStringLiteral("Demo tutorial") : QStringLiteral("Manual"), parent);
        viewer->setAlignment(Qt::AlignCenter);
        viewer->setStyleSheet(QStringLiteral("color: white; background: #232323; font-size: 24px"));
        return viewer;
    }
    QList<std::pair<TutorialType, int>> made;
};

class UpdateOrchestratorPageTest : public ContentUpdatePagesTest {
public:
    UpdateOrchestratorPageTest()
    {
        // The overlay's tutorial height is derived from the window: at 800 pixels it is 800 * 7 /
        // 10 = 560.
        window.resize(900, 800);
        scope->provide<DownloadService>(downloadService);
    }
    // The override is held outside the fixture, so leaving it set would make later tests believe
    // the disk is full.
    ~UpdateOrchestratorPageTest() override { freeDiskSpaceOverrideMB().reset(); }

    UpdateOrchestratorPage* open(std::optional<QString> presetPC = std::nullopt,
        std::shared_ptr<const AssetSyncPlanResult> plan = nullptr)
    {
        // The page receives preset and plan here but uses them only for a run it starts itself.
        // Opening it while a run is going on leaves them unused.
        current = show(new UpdateOrchestratorPage(scope, std::move(presetPC), std::move(plan)));
        return current;
    }
    // Location packages "LOC_<id>" on the content host; the gated ones hold their download after
    // the first bytes until the gate opens.
    DownloadCandidates packages(const QList<qint64>& ids, const QSet<qint64>& gated = {})
    {
        QList<Package> list;
        for (const qint64 id : ids) {
            list << Package { id, QStringLiteral("LOC_%1").arg(id) };
            // The gate flag is set on the package just appended, as the initialiser above gives
            // only id and code.
            list.last().gated = gated.contains(id);
        }
        return candidates(list);
    }
    // The back end owns the packages and links them to the content host, so that the change
    // detection plans them.
    void own(const DownloadCandidates& packages)
    {
        Json owned = Json::array();
        Json links = Json::array();
        for (const auto& candidate : packages) {
            // The alias id is dereferenced unchecked, so candidates passed in must have one. Owned
            // aliases and links come from the same candidates and therefore always match.
            owned.push_back(
                CatalogueAlias { *candidate->alias().orrinAliasId(), candidate->alias().tags() }.json());
            links.push_back(candidate->downloadLink().toJson());
        }
        backend.setRouteJson(
            QStringLiteral("/api/v1/customer/ownedAliases"), body(Json { { "aliases", owned } }));
        backend.setRouteJson(QStringLiteral("/api/v1/avdl"), body(links));
    }
    // A run enters checkingPlan once, at its start, so counting that phase counts the runs since
    // phases was last cleared.
    int runsStarted() const { return static_cast<int>(phases.count(Phase::checkingPlan)); }
    ModalLayer* layer() { return ModalLayer::of(&window); }
    // The title of the alert on top, or none.
    std::optional<QString> alertTitle()
    {
        // An empty layer and a dialog of another kind both give no title, so tests can poll this
        // safely before the alert opens.
        ModalRoute* route = layer()->topRoute();
        auto* alert = route ? qobject_cast<AlertDialog*>(route->content()) : nullptr;
        return alert ? std::optional<QString>(alert->titleLabel()->text()) : std::nullopt;
    }
    bool alertShows()
    {
        return runUntil([this] { return alertTitle().has_value(); });
    }
    // Holds the run in its download progress: the gated package stays unfinished.
    void holdInDownloadProgress(const DownloadCandidates& planned)
    {
        // A failed ASSERT leaves only this helper, and the calling test goes on. The planned
        // packages need a gated one among them, or the download could end before the progress
        // phase is seen.
        ASSERT_TRUE(reach(Phase::download));
        downloadBloc->add(StartDownloadsEvent(planned, 4));
        ASSERT_TRUE(runUntil([this] { return downloadBloc->state().phase() == DownloadPhase::progress; }));
    }

    // A QPointer turns null when the page is destroyed, which is how a test can tell that the
    // router has removed it.
    QPointer<UpdateOrchestratorPage> current;
};

TEST_F(UpdateOrchestratorPageTest, APresetAndPlanReachOnlyARunThePageStarts)
{
    const DownloadCandidates running = packages({ 1, 2 });
    // This run is started on the bloc before any page exists, so the page finds it already under
    // way.
    bloc->add(StartUpdateOrchestrationEvent(planOf(running)));
    ASSERT_TRUE(reach(Phase::download));

    // Opened during a run: nothing starts, the run's page shows, the preset stays out.
    open(QStringLiteral("P-9"), planOf(packages({ 3 })));
    EXPECT_EQ(current->phaseView(), View::download);
    EXPECT_EQ(runsStarted(), 1);
    EXPECT_EQ(bloc->presetProductionCode(), std::nullopt);
    EXPECT_EQ(taskCodes(), (QStringList { "LOC_1", "LOC_2" }));

    // The run ends while the page is shown: the page leaves and starts nothing more.
    downloadBloc->add(CancelDownloadsEvent());
    ASSERT_TRUE(reach(Phase::completed));
    EXPECT_EQ(navigator->routes, QStringList { "/" });
    EXPECT_EQ(runsStarted(), 1);
    EXPECT_EQ(current->phaseView(), View::loading) << "the loading phase was the last one shown";

    // Shown again after the run completed: the page starts its own run with preset and plan.
    current->hide();
    // Being shown is what makes the page start a run when none is active; having seen the former
    // run complete did not.
    current->show();
    ASSERT_TRUE(reach(Phase::download));
    EXPECT_EQ(runsStarted(), 2);
    EXPECT_EQ(bloc->presetProductionCode(), QStringLiteral("P-9"));
    EXPECT_EQ(taskCodes(), QStringList { "LOC_3" });
    // Both runs were given a plan, so the back end was never asked what the customer owns.
    EXPECT_EQ(backend.count(QStringLiteral("/api/v1/customer/ownedAliases")), 0)
        << "the plan replaced the change detection";
}

TEST_F(UpdateOrchestratorPageTest, WithoutAPresetTheRunDetectsChangesAndEndsAtHome)
{
    open();
    ASSERT_TRUE(reach(Phase::completed));
    // Nothing is owned here, so the run has nothing to plan and goes from the check to its end
    // without a download.
    EXPECT_EQ(phases, (QList<Phase> { Phase::checkingPlan, Phase::loading, Phase::completed }));
    EXPECT_EQ(backend.count(QStringLiteral("/api/v1/customer/ownedAliases")), 1);
    EXPECT_EQ(navigator->routes, QStringList { "/" });
    EXPECT_EQ(bloc->presetProductionCode(), std::nullopt);
}

TEST_F(UpdateOrchestratorPageTest, EachPhaseShowsItsPageAndEndedPhasesKeepTheLast)
{
    // Package 4 is gated and keeps the download unfinished while it is sent to the background and
    // brought back.
    const DownloadCandidates planned = packages({ 4, 5 }, { 4 });
    QList<std::pair<Phase, View>> seen;
    open(QStringLiteral("P-1"), planOf(planned));
    // Subscribed after the page: each later state is seen with the page it made.
    auto watch = bloc->listen([this, &seen](const UpdateOrchestrationStatePtr& state) {
        seen << std::make_pair(state->phase(), current->phaseView());
    });
    holdInDownloadProgress(planned);
    EXPECT_EQ(current->phaseView(), View::download);
    EXPECT_EQ(bloc->presetProductionCode(), QStringLiteral("P-1")) << "started from idle";
    downloadBloc->add(MoveToBackground());
    ASSERT_TRUE(reach(Phase::backgroundDownload));
    EXPECT_EQ(navigator->routes, QStringList { "/" });

    // Resuming brings the same run back to the download view; it is not started again, so
    // checkingPlan does not appear in the list below.
    bloc->add(ResumeBackgroundDownloadEvent());
    ASSERT_TRUE(reach(Phase::download));
    gate->open();
    ASSERT_TRUE(reach(Phase::summary));
    bloc->add(FinishUpdateOrchestrationEvent());
    ASSERT_TRUE(reach(Phase::completed));

    // The check and the first download are absent because a run with a ready plan had passed them
    // before the listener was added. In the background and after the end the page stays on the
    // loading view, since those phases have no view of their own.
    const QList<std::pair<Phase, View>> expected { { Phase::loading, View::loading },
        { Phase::backgroundDownload, View::loading }, { Phase::download, View::download },
        { Phase::install, View::install }, { Phase::summary, View::summary },
        { Phase::loading, View::loading }, { Phase::completed, View::loading } };
    EXPECT_EQ(seen, expected);
    // One visit home belongs to the move into the background, the other to the end of the run.
    EXPECT_EQ(navigator->routes, (QStringList { "/", "/" }));
}

TEST_F(UpdateOrchestratorPageTest, CheckingThePlanShowsTheLoadingIndicator)
{
    open();
    // Without a plan the run has to ask the back end first, so right after opening it is still
    // checking.
    EXPECT_EQ(bloc->phase(), Phase::checkingPlan);
    EXPECT_EQ(current->phaseView(), View::loading);
    // The loading indicator, with the "Cancel" that leaves the wait.
    ASSERT_NE(current->phasePage(), nullptr);
    EXPECT_NE(current->phasePage()->findChild<LoadingIndicator*>(), nullptr);
    EXPECT_NE(
        current->phasePage()->findChild<QWidget*>(QString::fromLatin1(UpdateOrchestratorPage::kCancelKey)),
        nullptr);
    gallery(QStringLiteral("orchestrator_page_checking_plan"));
    // The run is allowed to finish, so no request is left open when the fixture goes.
    ASSERT_TRUE(reach(Phase::completed));
}

TEST_F(UpdateOrchestratorPageTest, OfflineOffersRetryWhichStartsAFreshRun)
{
    online = false;
    open(QStringLiteral("P-2"));
    ASSERT_TRUE(alertShows());
    EXPECT_EQ(alertTitle(), QStringLiteral("Internet Not Available"));
    // While the alert waits for an answer the page must not leave, or Retry would have nothing to
    // return to.
    EXPECT_TRUE(navigator->routes.isEmpty());

    online = true;
    tap(labelled(layer()->topRoute(), QStringLiteral("Retry")));
    // The count alone would be met as soon as the second run begins, so its end is awaited too.
    ASSERT_TRUE(runUntil([this] { return runsStarted() == 2 && bloc->phase() == Phase::completed; }));
    EXPECT_EQ(layer()->routeCount(), 0);
    EXPECT_EQ(bloc->presetProductionCode(), std::nullopt) << "a retry starts without the preset";
    EXPECT_EQ(navigator->routes, QStringList { "/" });
}

TEST_F(UpdateOrchestratorPageTest, LeavingAFailedRunClosesItsAlertAndGoesHome)
{
    // fail prepares the fixture so that the next run breaks in the wanted way, and leave is the
    // label of the button that gives up instead of retrying. The fixture is passed in because the
    // functions capture nothing.
    struct Case {
        const char* name;
        std::function<void(UpdateOrchestratorPageTest&)> fail;
        QString title;
        QString leave;
    };
    const std::vector<Case> cases {
        { "offline", [](UpdateOrchestratorPageTest& t) { t.online = false; }, "Internet Not Available",
            "Continue" },
        { "server error",
            [](UpdateOrchestratorPageTest& t) {
                t.backend.setRouteJson(QStringLiteral("/api/v1/aliases"), "{}", 500);
            },
            "Network Error", "Cancel" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fail(*this);
        open();
        ASSERT_TRUE(alertShows());
        EXPECT_EQ(alertTitle(), c.title);
        gallery(QStringLiteral("orchestrator_alert_") + QString::fromLatin1(c.name).replace(' ', '_'));
        tap(labelled(layer()->topRoute(), c.leave));
        EXPECT_EQ(layer()->routeCount(), 0);
        EXPECT_EQ(navigator->routes, QStringList { "/" });
        // Giving up must not start another run.
        EXPECT_EQ(runsStarted(), 1);

        // Everything the pass changed is put back: the page, the recorded routes and phases, the
        // connection and, with serve(), the answer that the server error replaced. Otherwise the
        // next pass would count two routes and two runs.
        delete page;
        navigator->routes.clear();
        phases.clear();
        online = true;
        serve(catalogue);
    }
}

TEST_F(UpdateOrchestratorPageTest, AnyOtherFailureGoesHomeWithoutADialog)
{
    // The failure is neither a lost connection nor a server error, so there is no alert to answer
    // and the page leaves by itself.
    integrity->failNext = true;
    open();
    ASSERT_TRUE(runUntil([this] { return !navigator->routes.isEmpty(); }));
    EXPECT_NE(dynamic_cast<const UpdateOrchestrationErrorState*>(bloc->state().get()), nullptr);
    EXPECT_EQ(navigator->routes, QStringList { "/" });
    EXPECT_EQ(layer()->routeCount(), 0);
}

TEST_F(UpdateOrchestratorPageTest, TooLittleSpaceShowsTheStorageDialogThenResetsAndGoesHome)
{
    for (const bool firstInstallation : { false, true }) {
        SCOPED_TRACE(firstInstallation);
        // The argument says whether something was installed before, hence the negation.
        startUp(!firstInstallation);
        // A package has to be planned, since a run with nothing to download would never need
        // space. With zero megabytes free even the smallest one does not fit.
        own(packages({ 11 }));
        freeDiskSpaceOverrideMB() = 0;
        open();
        ASSERT_TRUE(alertShows());
        EXPECT_EQ(alertTitle(), QStringLiteral("Not Enough Storage"));
        EXPECT_TRUE(navigator->routes.isEmpty()) << "the insufficient state itself does not leave";
        // phases is not cleared between these passes, so the number of runs is compared with its
        // value before the tap, not with one.
        const int runs = runsStarted();
        gallery(QStringLiteral("orchestrator_alert_storage_first_installation_%1").arg(firstInstallation));

        tap(labelled(layer()->topRoute(), firstInstallation ? QStringLiteral("Exit") : QStringLiteral("OK")));
        ASSERT_TRUE(runUntil([this] { return !navigator->routes.isEmpty(); }));
        EXPECT_EQ(navigator->routes, QStringList { "/" });
        EXPECT_EQ(bloc->phase(), Phase::completed);
        // The state is told apart by its type, because the phase alone does not show whether the
        // reset has taken place.
        EXPECT_EQ(
            dynamic_cast<const UpdateOrchestrationInsufficientSpaceState*>(bloc->state().get()), nullptr)
            << "reset to a plain completed state";
        // Exit on a first installation asks the program to end, while OK only closes the dialog.
        // The ordinary pass runs first, so the recorded codes go from none to one.
        EXPECT_EQ(exits.codes().size(), firstInstallation ? 1 : 0);
        EXPECT_EQ(runsStarted(), runs);

        delete page;
        navigator->routes.clear();
    }

    // The page may be gone by the time the dialog closes: the reset still reaches the run.
    open();
    ASSERT_TRUE(alertShows());
    // The dialog belongs to the window's modal layer and not to the page, so it can still be
    // tapped after the page is deleted. The disk override and the first installation of the last
    // pass still apply, which is why the button reads Exit.
    ModalRoute* dialog = layer()->topRoute();
    delete page;
    tap(labelled(dialog, QStringLiteral("Exit")));
    ASSERT_TRUE(runUntil([this] {
        return !dynamic_cast<const UpdateOrchestrationInsufficientSpaceState*>(bloc->state().get());
    }));
    EXPECT_EQ(bloc->phase(), Phase::completed);
}

TEST_F(UpdateOrchestratorPageTest, ProgressCountsEndedTasksAndInstallingWins)
{
    const DownloadCandidates eight = packages({ 21, 22, 23, 24, 25, 26, 27, 28 });
    // Fills eight tasks in order: completed, failed, running, and the rest queued. For (2, 1, 2),
    // tasks 0 and 1 are completed, 2 has failed, 3 and 4 are running and 5 to 7 wait.
    auto downloadsWith = [&eight](int completed, int failed, int running) {
        QList<DownloadTask> tasks;
        for (int i = 0; i < eight.size(); ++i) {
            if (i < completed) {
                tasks << DownloadCompleted { eight[i], QString() };
            } else if (i < completed + failed) {
                tasks << DownloadFailed { eight[i] };
            } else if (i < completed + failed + running) {
                tasks << DownloadInProgress { eight[i], 0.5 };
            } else {
                tasks << DownloadQueued { eight[i] };
            }
        }
        return DownloadState(tasks, 8000, false, true);
    };
    // The candidates are empty because progress depends on the kind of task and not on what is
    // installed.
    auto installsWith = [](QList<InstallTask> tasks) {
        QList<InstallTaskEntry> entries;
        for (const InstallTask& task : tasks) {
            entries << InstallTaskEntry {
                std::make_shared<DownloadedInstallCandidate>(std::nullopt, std::nullopt, QString()), task
            };
        }
        return InstallState(entries, true);
    };
    struct Case {
        const char* name;
        Phase phase;
        DownloadState downloads;
        InstallState installs;
        std::optional<QString> text;
    };
    // In the first case three of eight tasks have ended, which gives 37.5%; the two running ones
    // are half done, and counting them would give 50%. In the second, two of three installations
    // have ended, so 66.7% is shown and not the 12.5% of the downloads. One running installation
    // reads 0.0%, which differs from no text at all.
    const std::vector<Case> cases {
        { "failed count as done", Phase::download, downloadsWith(2, 1, 2), InstallState(),
            "37.5% downloaded" },
        { "installing wins", Phase::download, downloadsWith(1, 0, 1),
            installsWith({ InstallCompleted {}, InstallFailed { "x" }, InstallStarted {} }),
            "66.7% installed" },
        { "nothing ended reads zero", Phase::install, DownloadState(), installsWith({ InstallStarted {} }),
            "0.0% installed" },
        { "nothing in progress", Phase::download, DownloadState(), InstallState(), std::nullopt },
        { "another phase", Phase::checkingPlan, downloadsWith(1, 0, 1), InstallState(), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No value means that there is nothing to report, either because both states are empty or
        // because the phase is not one that shows progress.
        const std::optional<UpdateProgress> progress = UpdateProgress::of(c.phase, c.downloads, c.installs);
        EXPECT_EQ(progress ? std::optional<QString>(progress->text()) : std::nullopt, c.text);
    }
}

TEST_F(UpdateOrchestratorPageTest, TheOverlayShowsWhenWantedAndOnlyWhileSomethingProgresses)
{
    auto events = std::make_shared<EventCounter>();
    // The observer is set for every bloc in the process, so it has to be removed again at the end
    // of the test.
    BlocBase::setObserver(events);
    auto tutorials = std::make_shared<RecordingTutorials>();
    scope->provide(std::static_pointer_cast<ITutorialViewerFactory>(tutorials));

    // An empty tutorial means that the overlay must stay hidden during the whole pass; otherwise
    // it names the kind of viewer expected.
    struct Case {
        const char* name;
        bool developer;
        bool firstInstallation;
        bool demo;
        std::optional<TutorialType> tutorial;
    };
    // Demo mode comes last, since the loop switches it on and never off.
    const std::vector<Case> cases {
        { "nobody asked for it", false, false, false, std::nullopt },
        { "a developer switched it on", true, false, false, TutorialType::manual },
        { "first installation", false, true, false, TutorialType::manual },
        { "demo mode", false, false, true, TutorialType::demo },
    };
    // Each pass takes two fresh ids, 40 and 41, then 42 and 43, so no package is met twice. The
    // first of the two is gated.
    qint64 id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        developer = c.developer;
        startUp(!c.firstInstallation);
        if (c.demo) {
            enableDemo();
        }
        tutorials->made.clear();
        // Both records are cleared before the page opens, so the counts checked later belong to
        // this pass alone.
        events->counts.clear();
        const DownloadCandidates planned = packages({ id, id + 1 }, { id });
        id += 2;
        open(QStringLiteral("P-1"), planOf(planned));
        ASSERT_EQ(current->eyeToggle() != nullptr, c.developer);
        if (c.developer) {
            EXPECT_FALSE(current->eyeToggle()->isOverlayOn());
            QTest::mouseClick(current->eyeToggle(), Qt::LeftButton);
            // The button follows the published start-up state, which arrives after the click has
            // returned.
            ASSERT_TRUE(runUntil([this] { return current->eyeToggle()->isOverlayOn(); }));
            EXPECT_TRUE(startup->state().overlayVisible());
        }
        ASSERT_TRUE(reach(Phase::download));
        EXPECT_FALSE(current->overlay()->isVisible()) << "nothing progresses at the confirmation";
        const auto* downloadPage = qobject_cast<DownloadPage*>(current->phasePage());
        ASSERT_NE(downloadPage, nullptr);
        // A developer downloads in larger batches than a user does.
        EXPECT_EQ(downloadPage->batchSize(), c.developer ? 8 : 4);

        holdInDownloadProgress(planned);
        ASSERT_TRUE(runUntil([this] {
            // The second package is not gated. Once it is done, one of two tasks has ended and the
            // label must read 50.0%; checking sooner could still find 0.0%.
            return std::holds_alternative<DownloadCompleted>(downloadBloc->state().tasks().at(1));
        }));
        const bool wanted = c.tutorial.has_value();
        EXPECT_EQ(current->overlay()->isVisible(), wanted);
        if (wanted) {
            EXPECT_EQ(current->overlay()->progressLabel()->text(), QStringLiteral("50.0% downloaded"));
            // A single entry in the list also shows that repeated progress did not build a second
            // viewer.
            EXPECT_EQ(tutorials->made,
                (QList<std::pair<TutorialType, int>> { { *c.tutorial, window.height() * 7 / 10 } }));
            gallery(QStringLiteral("orchestrator_overlay_") + QString::fromLatin1(c.name).replace(' ', '_'));
            // The barrier swallows taps meant for the page below.
            QTest::mouseClick(current->overlay(), Qt::LeftButton, {}, QPoint(5, 5));
            EXPECT_TRUE(current->overlay()->isVisible());
        }

        gate->open();
        ASSERT_TRUE(reach(Phase::summary));
        EXPECT_FALSE(current->overlay()->isVisible());
        // However often the start-up state changed, the user's presets were queued once.
        startup->toggleOverlay();
        // Two toggles publish two changes and leave the flag as it was.
        startup->toggleOverlay();
        drainDialogEvents();
        EXPECT_EQ(events->counts.value(QStringLiteral("UserPresetInstallationEvent")), 1);

        bloc->add(FinishUpdateOrchestrationEvent());
        ASSERT_TRUE(reach(Phase::completed));
        delete page;
        // The gate is open by now and would hold nothing, so the next pass needs a new one.
        gate = std::make_shared<ResponseGate>();
        // The developer pass switched the overlay on; it is switched off so that no later pass
        // begins with it wanted.
        if (startup->state().overlayVisible()) {
            startup->toggleOverlay();
        }
    }
    BlocBase::setObserver(nullptr);
}

TEST_F(UpdateOrchestratorPageTest, AFirstInstallationRunsFromTheWelcomePageToHome)
{
    startUp(false);
    ASSERT_EQ(startup->state().isFirstInstallation(), true);
    const QList<qint64> ids { 60, 61, 62, 63, 64 };
    // Five packages are one more than a batch of four, which lets the test see a package that has
    // to wait. Nothing is passed to the page, so the change detection must find them.
    own(packages(ids, { 60 }));
    // Opened and left through the real router, as the program does.
    IntentData intent;
    const std::shared_ptr<SRRouter> router = SRRouter::create(scope, intent);
    show(router.get());
    // A plain label takes the place of the home page, so that going to "/" can be checked without
    // building the real one.
    router->registerRoute(QStringLiteral("/"), [](const RouteLocation&, std::shared_ptr<const AppScope>) {
        return new QLabel(QStringLiteral("home"));
    });
    router->start();
    const auto openThroughRouter = [this, router] {
        router->go(QStringLiteral("/content_update_new"));
        // The router builds the page itself, so the pointer is taken from it after each opening.
        // The cast gives null if the router chose another page.
        current = qobject_cast<UpdateOrchestratorPage*>(router->page());
        ASSERT_NE(current, nullptr);
    };
    openThroughRouter();
    ASSERT_TRUE(reach(Phase::download));
    // On a first installation the download phase greets with the welcome page instead of the
    // ordinary confirmation.
    ASSERT_TRUE(runUntil([this] { return current->findChild<WelcomePage*>() != nullptr; }));
    gallery(QStringLiteral("orchestrator_run_1_welcome"));

    tap(current->findChild<WelcomePage*>()->downloadButton());
    ASSERT_TRUE(runUntil([this] {
        // The route is tested first, as the layer is empty until the dialog opens. Accepting the
        // terms is what lets the download begin.
        return layer()->topRoute() && qobject_cast<TermsDialog*>(layer()->topRoute()->content());
    }));
    gallery(QStringLiteral("orchestrator_run_2_terms"));
    tap(labelled(layer()->topRoute(), QStringLiteral("ACCEPT & CONTINUE")));

    // Batches of four: the fifth package waits for the gated first one.
    ASSERT_TRUE(runUntil([this] {
        const QList<DownloadTask> tasks = downloadBloc->state().tasks();
        return tasks.size() == 5 && std::count_if(tasks.cbegin(), tasks.cend(), [](const DownloadTask& task) {
            return std::holds_alternative<DownloadCompleted>(task);
        }) == 3;
    }));
    EXPECT_TRUE(std::holds_alternative<DownloadQueued>(downloadBloc->state().tasks().at(4)));
    // The queued state is confirmed from the host's side: the fifth package has not even been
    // requested. Three of five tasks have ended, hence the 60.0% below.
    EXPECT_TRUE(host.requestsTo(QStringLiteral("/p64")).isEmpty());
    EXPECT_EQ(current->phaseView(), View::download);
    EXPECT_TRUE(current->overlay()->isVisible());
    EXPECT_EQ(current->overlay()->progressLabel()->text(), QStringLiteral("60.0% downloaded"));
    const QLabel* text = current->overlay()->progressLabel();
    // heightForWidth gives the height the wrapped text needs at its present width, so a smaller
    // label would cut it off.
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the card holds the whole text";
    gallery(QStringLiteral("orchestrator_run_3_progress"));

    gate->open();
    ASSERT_TRUE(reach(Phase::summary));
    EXPECT_EQ(installs.added.size(), 1);
    // All packages reach the installer in one call and not batch by batch. value(0) gives an empty
    // list if there was no call, so the check fails without reading past the end.
    EXPECT_EQ(installs.added.value(0).size(), 5);
    // The installation is marked as completed some time after the summary appears, so this is
    // awaited before the stored preference is read.
    ASSERT_TRUE(runUntil([this] { return startup->state().isFirstInstallation() == false; }));
    EXPECT_TRUE(Preferences::instance().hasInstalledOnce());
    EXPECT_EQ(current->phaseView(), View::summary);
    gallery(QStringLiteral("orchestrator_run_4_summary"));

    auto* close = current->findChild<ButtonBase*>(QStringLiteral("menu_content_update_close_button_key"));
    tap(close);
    ASSERT_TRUE(reach(Phase::completed));
    ASSERT_TRUE(runUntil([router] { return router->location()->path() == QStringLiteral("/"); }));
    // A page released with deleteLater() lives until its deferred delete event is handled. Sending
    // these events here makes the pointer check below depend on the router and not on timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(current.isNull()) << "the home page took the update page's place";
    EXPECT_TRUE(navigator->routes.isEmpty()) << "the scope's recording navigator was not asked";
    EXPECT_EQ(phases,
        (QList<Phase> { Phase::checkingPlan, Phase::download, Phase::install, Phase::summary, Phase::loading,
            Phase::completed }));

    // The next run is no first installation: the ordinary confirmation asks.
    openThroughRouter();
    ASSERT_TRUE(reach(Phase::download));
    // The finished first run has changed the start-up state, so the same phase now waits for an
    // Update tap and shows no welcome page.
    ASSERT_TRUE(runUntil([this] { return downloadBloc->state().phase() == DownloadPhase::confirmation; }));
    EXPECT_EQ(current->findChild<WelcomePage*>(), nullptr);
    EXPECT_NE(labelled(current, QStringLiteral("Update")), nullptr);
    gallery(QStringLiteral("orchestrator_run_5_next_confirmation"));
}

} // namespace
} // namespace sonorell::tests
