// The home screen's listeners that lead to dialogs or away: errors held back during an update,
// the relocation notice, and the internet dialog of a sign-in that could not reach the back end.
#include "app/home_fixture.h"

#include "common/blocs/exception_occurred_cubit.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/utils/util.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "core/navigation/i_navigator.h"
#include "support/added_events.h"
#include "support/developer_mode.h"
#include "support/loopback_server.h"
#include "utils/bloc/bloc_observer.h"

#include <QLabel>

namespace sonorell::tests {
namespace {

class HomeDialogsTest : public HomeFixture {
protected:
    ~HomeDialogsTest() override
    {
        BlocBase::setObserver(nullptr);
        delete standalone;
    }

    // A home screen that stays while an update runs: its navigator only records.
    HomeScreen* openStandalone()
    {
        auto scope = std::make_shared<AppScope>(router->scope());
        scope->provide<INavigator>(navigator);
        otherWindow.resize(1000, 700);
        standalone = new HomeScreen(scope, &otherWindow);
        standalone->resize(otherWindow.size());
        otherWindow.show();
        drainDialogEvents();
        return standalone;
    }

    AlertDialog* alert(QWidget& host)
    {
        ModalRoute* route = ModalLayer::of(&host)->topRoute();
        return route ? qobject_cast<AlertDialog*>(route->content()) : nullptr;
    }

    std::shared_ptr<RecordingNavigator> navigator = std::make_shared<RecordingNavigator>();
    std::shared_ptr<AddedEvents> events = std::make_shared<AddedEvents>();
    QWidget otherWindow;
    QPointer<HomeScreen> standalone;
};

// While the opening's update runs, a queued error waits; the first count change after the run
// completed shows it. A running phase also moves to the content update route.
TEST_F(HomeDialogsTest, ErrorsQueuedDuringAnUpdateShowOnlyOnceItCompleted)
{
    start();
    const DeveloperMode developer(true);
    auto gate = std::make_shared<ResponseGate>();
    ScriptedResponse owned = ScriptedResponse::json(R"({"aliases":[]})");
    owned.gate = gate;
    harness.backend().setRoute(QStringLiteral("/api/v1/customer/ownedAliases"), owned);
    signIn();
    openStandalone();
    const auto orchestration = harness.get<UpdateOrchestrationBloc>();
    ASSERT_TRUE(harness.runUntil(
        [&orchestration] { return orchestration->phase() == UpdateOrchestrationPhase::checkingPlan; }));
    EXPECT_EQ(navigator->routes, QStringList { "/content_update_new" });

    SRExceptionHandler::instance().reportError(
        std::make_exception_ptr(SRException(QStringLiteral("held back"))));
    harness.settle();
    EXPECT_TRUE(exceptionDialogs->shown.isEmpty());

    gate->open();
    ASSERT_TRUE(harness.runUntil(
        [&orchestration] { return orchestration->phase() == UpdateOrchestrationPhase::completed; }));
    harness.settle();
    EXPECT_TRUE(exceptionDialogs->shown.isEmpty()) << "no new count yet";
    harness.get<SRExceptionOccurredCubit>()->refresh();
    harness.settle();
    EXPECT_EQ(exceptionDialogs->shown.size(), 1);
}

// A relocation that left its source folder is told once: "OK" clears the flag, so the next home
// screen says nothing.
TEST_F(HomeDialogsTest, TheRelocationNoticeShowsOnce)
{
    startQuiet();
    selectHarbour();
    GlobalData::instance().general.relocationSourceNotDeleted = true;
    openHome();
    AlertDialog* notice = alert(window);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->titleLabel()->text(), QStringLiteral("Information"));
    EXPECT_EQ(notice->bodyLabel()->text(),
        QStringLiteral("Relocation was successful but Sonorell was unable to delete the source folder."));
    tapBarrier(top());
    ASSERT_EQ(alert(window), notice) << "not closed by a tap outside";

    tap(labelled(notice, QStringLiteral("OK")));
    EXPECT_EQ(layer()->routeCount(), 0);
    EXPECT_FALSE(GlobalData::instance().general.relocationSourceNotDeleted);
    openHome();
    EXPECT_EQ(alert(window), nullptr);
}

struct RetryCase {
    const char* name;
    // Logged in by name and password in this process, rather than stored by an earlier one.
    bool loggedInHere;
    int loginsRetried;
};

class HomeInternetDialogTest : public HomeDialogsTest, public ::testing::WithParamInterface<RetryCase> {
protected:
    // The stored individual user's check at sign-in cannot reach the back end; the internet
    // dialog is open over home.
    void failTheSignInCheck(bool loggedInHere)
    {
        harness.backend().addAccount(
            { QStringLiteral("gm"), QStringLiteral("gm@example.test"), QStringLiteral("pw-1"),
                Json { { "id", "c-1" }, { "email", "gm@example.test" }, { "username", "gm" },
                    { "anonymous", false } } });
        start([this, loggedInHere] {
            autoCheckOff(harness);
            if (!loggedInHere) {
                const auto factory = ServiceLocator::instance().get<UserFactory>();
                UserRepository users(std::make_shared<DbUserDataProvider>(harness.timers()), factory);
                waitForTask(
                    users.addUser(factory->createLoggingUser(QStringLiteral("gm"), QStringLiteral("pw-1"))));
            }
        });
        const auto user = harness.get<UserBloc>();
        if (loggedInHere) {
            signIn();
            user->add(UserIndividualLoggedIn(QStringLiteral("gm"), QStringLiteral("pw-1")));
            ASSERT_TRUE(harness.runUntil([&user] {
                const auto* signedIn = std::get_if<UserLoggedInState>(&user->state());
                return signedIn && !signedIn->user.isAnonymous();
            }));
        }
        selectHarbour();
        openHome();
        ScriptedResponse dropped;
        dropped.dropConnection = true;
        harness.backend().setRoute(QStringLiteral("/api/v1/customer"), dropped);
        user->add(UserInitiated());
        ASSERT_TRUE(harness.runUntil([this] { return alert(window) != nullptr; }));
        EXPECT_TRUE(std::holds_alternative<UserInitialError>(user->state()));
        EXPECT_EQ(alert(window)->titleLabel()->text(), QStringLiteral("Internet Not Available"));
        BlocBase::setObserver(events);
    }
};

// "Retry" closes the dialog and logs in again only with the user name and password remembered
// from a login of this process.
TEST_P(HomeInternetDialogTest, RetryLogsInAgainOnlyWithRememberedCredentials)
{
    failTheSignInCheck(GetParam().loggedInHere);
    tap(labelled(alert(window), QStringLiteral("Retry")));
    harness.settle();
    EXPECT_EQ(alert(window), nullptr);
    EXPECT_EQ(events->count(QStringLiteral("UserBloc:UserIndividualLoggedIn")), GetParam().loginsRetried);
}

INSTANTIATE_TEST_SUITE_P(Credentials, HomeInternetDialogTest,
    ::testing::Values(RetryCase { "Remembered", true, 1 }, RetryCase { "None", false, 0 }),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

class HomeInternetContinueTest : public HomeInternetDialogTest { };

TEST_F(HomeInternetContinueTest, ContinueOnlyClosesTheDialog)
{
    failTheSignInCheck(true);
    tap(labelled(alert(window), QStringLiteral("Continue")));
    EXPECT_EQ(alert(window), nullptr);
    EXPECT_EQ(events->count(QStringLiteral("UserBloc:UserIndividualLoggedIn")), 0);
}

} // namespace
} // namespace sonorell::tests
