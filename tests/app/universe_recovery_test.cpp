/*
 * Checks what the universe screens do when there is nothing to list, when a content update runs,
 * and when the preset read fails. An empty list leads to one recovery attempt and then to a
 * decision: a dialog offering Update or Quit when no update runs, or the update page when one
 * does. The tests follow that path through the log lines, the events added to the blocs, the
 * recorded routes and exits, and what is left on the window. Whether startUpdate comes before or
 * after a screen is opened selects the branch under test.
 */
#include "universe_fixture.h"

#include "common/persistence/db.h"
#include "common/widgets/buttons/text_button_base.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "support/added_events.h"
#include "support/gui/widget_render.h"

#include <QLabel>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

class UniverseRecoveryTest : public UniverseFixture {
protected:
    void SetUp() override
    {
        UniverseFixture::SetUp();
        // The observer is set through a static call, before any test starts the program, so that
        // events are recorded from the first one on.
        BlocBase::setObserver(added);
    }

    void TearDown() override
    {
        // The run is finished while the harness is still up, since the base tear-down stops it.
        // The observer is taken off in between, so it does not carry over into the next test.
        finishRun();
        BlocBase::setObserver(nullptr);
        UniverseFixture::TearDown();
    }

    // A run that waits at its summary is finished, so that nothing of it outlives the test.
    void finishRun()
    {
        using Phase = UpdateOrchestrationPhase;
        // The started check has to come first: phase() asks the harness for the orchestration
        // bloc, which a test that never started the program has not got.
        if (!harness.isStarted() || phase() == Phase::idle || phase() == Phase::completed) {
            return;
        }
        // A run under way stops at its summary or goes straight to completed. Only the summary
        // needs the finish event, so the phase is read again before it is sent.
        harness.runUntil([this] { return phase() == Phase::summary || phase() == Phase::completed; });
        if (phase() == Phase::summary) {
            harness.get<UpdateOrchestrationBloc>()->add(FinishUpdateOrchestrationEvent());
            harness.runUntil([this] { return phase() == Phase::completed; });
        }
    }

    AlertDialog* noUniverseDialog() { return top<AlertDialog>(); }

    // Counts the captured messages that contain the text, so a count of 1 also proves that the
    // step was not repeated.
    int linesWith(const QString& text) const { return errors.capture.messagesContaining(text).size(); }

    UpdateOrchestrationPhase phase() { return harness.get<UpdateOrchestrationBloc>()->phase(); }

    // Starts a content update of the signed-in user and waits until its phase has left idle; with
    // nothing to download it then waits at its summary.
    void startUpdate()
    {
        // Signing in comes before the start event because the run belongs to a signed-in user.
        ASSERT_TRUE(harness.signInAnonymously());
        harness.get<UpdateOrchestrationBloc>()->add(StartUpdateOrchestrationEvent());
        ASSERT_TRUE(harness.runUntil(
            [this] { return phase() != UpdateOrchestrationPhase::idle; }, std::chrono::seconds(5)));
    }

    std::shared_ptr<AddedEvents> added = std::make_shared<AddedEvents>();
};

TEST_F(UniverseRecoveryTest, AnEmptyListIsRecoveredOnceThenTheDialogDecides)
{
    start({});
    UniverseScreen* screen = openMainMenuForm();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(noUniverseDialog(), nullptr);
    EXPECT_TRUE(UniverseScreen::recoveryAttempted());
    EXPECT_FALSE(UniverseScreen::recoveryRunning());
    EXPECT_TRUE(UniverseScreen::noUniverseDialogShown());
    // The lines are expected in this order, though others may come between them.
    const QStringList expected {
        QStringLiteral("[NoUniverseDbg] BUILD: 0 universes, first recovery attempt → LoadingIndicator "
                       "(scheduling createAllUniverses)"),
        QStringLiteral("[NoUniverseDbg] recovery: No universes found, attempting to create from presets..."),
        QStringLiteral("[NoUniverseDbg] recovery: found 0 local aliases to derive universes from"),
        QStringLiteral("[NoUniverseDbg] recovery: createAllUniverses done → dispatching UniverseLoadEvent to "
                       "force a rebuild"),
        QStringLiteral(
            "[NoUniverseDbg] BUILD: 0 universes AND recovery already attempted → scheduling decision "
            "(dialog vs contentUpdate)"),
        QStringLiteral("[NoUniverseDbg] decision: orchestrator phase=UpdateOrchestrationPhase.idle, "
                       "isUpdateRunning=false"),
        QStringLiteral("[NoUniverseDbg] decision: no update running → show No-Universe dialog"),
        QStringLiteral(
            "[NoUniverseDbg] _showNoUniverseDialog() invoked — presenting \"No Universe Available\" dialog"),
    };
    // Each search begins after the previous match. If one line is found at index 3, the next is
    // looked for from 4 on. A line that is missing leaves at on -1 and fails the check, while last
    // stays at 3, so the remaining lines are still checked from there.
    int last = -1;
    const QStringList messages = errors.capture.messages();
    for (const QString& line : expected) {
        int at = -1;
        for (int i = last + 1; i < messages.size() && at < 0; ++i) {
            // Only the end is compared, which allows for a prefix in front of the message.
            if (messages.at(i).endsWith(line)) {
                at = i;
            }
        }
        EXPECT_GT(at, last) << line.toStdString();
        last = std::max(last, at);
    }
    EXPECT_EQ(noUniverseDialog()->titleLabel()->text(), QStringLiteral("No Universe Available"));
    EXPECT_EQ(noUniverseDialog()->bodyLabel()->text(),
        QStringLiteral(
            "No universe could be found. Sonorell cannot continue without at least one universe."));
    EXPECT_EQ(
        buttonLabels(noUniverseDialog()), (QStringList { QStringLiteral("Update"), QStringLiteral("Quit") }));
    saveToGalleryInBothPalettes(window.host, QStringLiteral("universe_no_universe_dialog"));

    // Neither the barrier nor the back key dismisses it; another screen and more rebuilds neither
    // recover again nor open a second dialog.
    tapBarrier(window.top());
    QTest::keyClick(window.top(), Qt::Key_Escape);
    // The start-up form and the reload each give the empty list another chance to be handled. The
    // recovery line must still be counted once and the dialog exist once, while the "already
    // attempted" line appears at least twice, which shows that the later builds did reach the
    // decision.
    startDetached(openUniverseStartupForm(&window.host, scope));
    settle();
    harness.get<UniverseBloc>()->add(UniverseLoadEvent());
    settle();
    EXPECT_EQ(linesWith(QStringLiteral("recovery: No universes found")), 1);
    EXPECT_EQ(window.layer()->findChildren<AlertDialog*>().size(), 1);
    EXPECT_GE(linesWith(QStringLiteral("BUILD: 0 universes AND recovery already attempted")), 2);
}

TEST_F(UniverseRecoveryTest, UpdateStartsAnOrdinaryRunWhenIdle)
{
    start({});
    openMainMenuForm();
    ASSERT_NE(noUniverseDialog(), nullptr);
    ASSERT_TRUE(harness.signInAnonymously());
    // Events from start-up and sign-in are dropped, so the count below covers only what the tap
    // causes.
    added->events.clear();
    tap(labelled(noUniverseDialog(), QStringLiteral("Update")));
    EXPECT_EQ(noUniverseDialog(), nullptr);
    EXPECT_FALSE(UniverseScreen::noUniverseDialogShown());
    EXPECT_EQ(added->count(QStringLiteral("UpdateOrchestrationBloc:StartUpdateOrchestrationEvent")), 1);
    EXPECT_TRUE(navigator->routes.isEmpty());
    EXPECT_EQ(linesWith(QStringLiteral("User requested content update")), 1);
}

TEST_F(UniverseRecoveryTest, UpdateGoesToTheUpdatePageWhileARunIsUnderWay)
{
    start({});
    openMainMenuForm();
    ASSERT_NE(noUniverseDialog(), nullptr);
    // The dialog was opened while the orchestrator was idle and stays up when the run begins. The
    // tap must therefore go by the phase at that moment: no second start event, only the route to
    // the update page.
    startUpdate();
    ASSERT_NE(noUniverseDialog(), nullptr);
    added->events.clear();
    tap(labelled(noUniverseDialog(), QStringLiteral("Update")));
    EXPECT_EQ(added->count(QStringLiteral("UpdateOrchestrationBloc:StartUpdateOrchestrationEvent")), 0);
    EXPECT_EQ(navigator->routes, QStringList { QStringLiteral("/content_update_new") });
}

TEST_F(UniverseRecoveryTest, QuitEndsTheProgram)
{
    start({});
    openMainMenuForm();
    ASSERT_NE(noUniverseDialog(), nullptr);
    tap(labelled(noUniverseDialog(), QStringLiteral("Quit")));
    settle();
    // The exit is recorded instead of ending the process, so the test can go on and count it.
    EXPECT_EQ(exits.codes.size(), 1);
    EXPECT_EQ(linesWith(QStringLiteral("User quit application due to missing universes")), 1);
}

TEST_F(UniverseRecoveryTest, ADecisionDuringAnUpdateClosesTheScreenAndGoesToTheUpdatePage)
{
    start({});
    // The run is started before the screen opens, so the decision after the failed recovery
    // already finds it under way. Both the dialog and the screen must be absent, and the route is
    // asked for once.
    startUpdate();
    openMainMenuForm();
    EXPECT_EQ(noUniverseDialog(), nullptr);
    EXPECT_EQ(top<UniverseScreen>(), nullptr);
    EXPECT_EQ(navigator->routes, QStringList { QStringLiteral("/content_update_new") });
    EXPECT_EQ(
        linesWith(QStringLiteral(
            "[NoUniverseDbg] decision: update running → closing universe screen and go(/contentUpdateNew)")),
        1);
}

TEST_F(UniverseRecoveryTest, TheStartupFormClosesWhenAnUpdateStartsButTheMenuFormStays)
{
    // One universe with a preset keeps the list from being empty, so recovery and its dialog play
    // no part in what closes here.
    start({ { QStringLiteral("Sea"), std::nullopt, 1 } });
    openMainMenuForm();
    startDetached(openUniverseStartupForm(&window.host, scope));
    settle();
    ASSERT_NE(top<UniverseScreenStartupScreen>(), nullptr);
    // The start-up form lies above the menu form. After the update starts one route must be left,
    // and it has to be the menu form.
    ASSERT_EQ(window.layer()->routeCount(), 2);
    startUpdate();
    settle();
    EXPECT_EQ(window.layer()->routeCount(), 1);
    EXPECT_NE(top<UniverseScreen>(), nullptr);
    EXPECT_EQ(top<UniverseScreenStartupScreen>(), nullptr);
    // The text stops at the phase because the test does not fix which phase the run has reached
    // when the form closes.
    EXPECT_EQ(linesWith(QStringLiteral(
                  "[NoUniverseDbg] update started while startup universe dialog is open (phase=")),
        1);

    // Opened while the update runs, the start-up form closes itself after its first frame.
    startDetached(openUniverseStartupForm(&window.host, scope));
    settle();
    EXPECT_EQ(top<UniverseScreenStartupScreen>(), nullptr);
    EXPECT_EQ(
        linesWith(QStringLiteral("[NoUniverseDbg] startup universe dialog opened while update is running")),
        1);
}

TEST_F(UniverseRecoveryTest, AFailingPresetReadIsReportedAndLocksEveryTile)
{
    // Both universes have a preset, so the locks expected below come from the failed read and not
    // from a universe without presets.
    start({ { QStringLiteral("Sea"), std::nullopt, 1 }, { QStringLiteral("Moon"), std::nullopt, 1 } });
    // The universes are listed; then the database goes away under the preset read.
    ServiceLocator::instance().get<Db>()->close();
    UniverseScreen* screen = openMainMenuForm();
    ASSERT_NE(screen, nullptr);
    // The names come from the list loaded before the database was closed. Moon stands ahead of Sea
    // although it was stored second, so the tiles do not follow the order of storing.
    EXPECT_EQ(tileNames(*screen), (QStringList { QStringLiteral("Moon*"), QStringLiteral("Sea*") }));
    EXPECT_TRUE(errors.texts().contains(QStringLiteral("Universe preset lookup failed")))
        << errors.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
