// The login dialog over the application's wiring: the user holder against the loopback identity
// server and back end, the router's messenger for the snack bars and the update run a login
// starts.
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/blocs/user/user_bloc.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/name_field.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "core/global_data/intent_data.h"
#include "features/drawer/view/account/account_screen.h"
#include "app/view/sr_router.h"
#include "support/app_harness.h"
#include "utils/bloc/bloc_observer.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

// Holds a plus and a space because URL form encoding treats both specially: a bare plus reads back
// as a space, so a careless encoding would send a different password.
const QString kPassword = QStringLiteral("a+b c");

// Counts the update runs started.
class StartCounter final : public BlocObserver {
public:
    // Matches by type name, whichever holder the event was added to; other events pass uncounted.
    void onEvent(const BlocBase&, const ObservedValue& event) override
    {
        if (event.typeName() == QLatin1String("StartUpdateOrchestrationEvent")) {
            ++starts;
        }
    }
    void onTransition(const BlocBase&, const ObservedTransition&) override { }
    int starts = 0;
};

// Gives each test a router in a real window whose user holder has already signed in once. The back
// end knows one individual account and answers the update run's requests with empty lists. Tests
// then open the login dialog over the router and watch the user state, the snack bar and the
// number of update runs.
class AccountLoginAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.start();
        harness.backend().addAccount({ QStringLiteral("gm"), QStringLiteral("gm@example.test"), kPassword,
            Json { { "id", "c-1" }, { "email", "gm@example.test" }, { "username", "gm" },
                { "anonymous", false } } });
        harness.backend().setRouteJson(QStringLiteral("/api/v1/customer/ownedAliases"), R"({"aliases":[]})");
        harness.backend().setRouteJson(QStringLiteral("/api/v1/avdl"), "[]");
        // An empty catalogue: the update run a login starts ends by itself before the harness stops.
        harness.backend().setRouteJson(QStringLiteral("/api/v1/aliases"), R"({"data":[]})");
        harness.backend().setRouteJson(QStringLiteral("/api/v1/assetVariants"), "[]");
        harness.backend().setRouteJson(QStringLiteral("/api/v1/assets"), R"({"data":[]})");
        window.resize(600, 760);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        router = SRRouter::create(harness.childScope(), intent);
        // The routes are registered before start(), with a bare label as the splash screen.
        SRRouter::registerBuiltIns();
        router->registerRoute(
            QStringLiteral("/splash_screen"), [](const RouteLocation&, auto) { return new QLabel(); });
        column->addWidget(router.get());
        window.show();
        router->start();

        user = harness.get<UserBloc>();
        // Waits for the start-up sign-in, so that the tests begin from a settled user.
        user->add(UserInitiated());
        ASSERT_TRUE(
            harness.runUntil([this] { return std::holds_alternative<UserLoggedInState>(user->state()); }));
        // Installed only after that sign-in, so a test counts from 0 and sees just the runs its
        // own login starts.
        BlocBase::setObserver(counter);
    }
    void TearDown() override
    {
        // The observer is shared by all holders, so it would otherwise outlive this test and go on
        // counting in the next.
        BlocBase::setObserver(nullptr);
        // TearDown also runs when SetUp gave up early, hence the check. The router works on a
        // child scope of the harness and goes before it stops.
        if (router) {
            router->dispose();
        }
        router.reset();
        harness.settle();
        harness.stop();
    }

    AccountScreen& open()
    {
        screen = new AccountScreen(router->scope(), true, QStringLiteral("Login"));
        // The widgets are passed as parameters and not captured: a coroutine copies its parameters
        // into its frame, while captures would die with this temporary lambda at the end of the
        // statement.
        startDetached([](QWidget* context, QWidget* shown) -> QCoro::Task<void> {
            auto closed = PopupDialogLayout::open(context, shown);
            co_await std::move(closed);
        }(router.get(), screen));
        harness.settle();
        return *screen;
    }
    QString snackBar()
    {
        // Without a snack bar the result is an empty string, so a comparison fails instead of
        // dereferencing null.
        const SnackBar* bar = SnackBar::current(&window);
        return bar ? bar->text() : QString();
    }

    AppHarness harness;
    std::shared_ptr<StartCounter> counter = std::make_shared<StartCounter>();
    IntentData intent;
    QWidget window;
    std::shared_ptr<SRRouter> router;
    std::shared_ptr<UserBloc> user;
    // A QPointer turns null by itself once the dialog is deleted.
    QPointer<AccountScreen> screen;
};

TEST_F(AccountLoginAppTest, AnIndividualLoginSignsInAndStartsOneUpdateRun)
{
    AccountScreen& shown = open();
    // The first start signs in the shared anonymous account.
    EXPECT_TRUE(shown.isAnonymousAccessChecked());
    // While the anonymous box is ticked, the fields for an individual account are disabled.
    EXPECT_FALSE(shown.emailField()->isEnabled());

    // A tap on a disabled field clears the box; the credentials go as typed.
    QTest::mouseClick(shown.emailField(), Qt::LeftButton, {}, shown.emailField()->rect().center());
    EXPECT_FALSE(shown.isAnonymousAccessChecked());
    shown.emailField()->setText(QStringLiteral("gm"));
    shown.passwordField()->setText(QStringLiteral("wrong"));
    tap(labelled(&shown, QStringLiteral("Login")));
    ASSERT_TRUE(
        harness.runUntil([this] { return std::holds_alternative<UserAuthorizedError>(user->state()); }));
    // The user state changes before the dialog has reacted, so its error line and the snack bar
    // are read after settling.
    harness.settle();
    EXPECT_FALSE(shown.errorLine()->isHidden());
    EXPECT_EQ(shown.errorLine()->text(), std::get<UserAuthorizedError>(user->state()).errorMessage);
    EXPECT_EQ(snackBar(), QStringLiteral("An error occurred. Please try again"));
    // A failed login keeps the typed password in its field and starts no update run.
    EXPECT_EQ(shown.passwordField()->text(), QStringLiteral("wrong"));
    EXPECT_EQ(counter->starts, 0);

    shown.passwordField()->setText(kPassword);
    tap(labelled(&shown, QStringLiteral("Login")));
    // The anonymous account is a logged-in state too, so the e-mail address is compared to make
    // sure that the individual account is the one signed in.
    ASSERT_TRUE(harness.runUntil([this] {
        const auto* signedIn = std::get_if<UserLoggedInState>(&user->state());
        return signedIn && signedIn->user.email() == QStringLiteral("gm@example.test");
    }));
    harness.settle();
    EXPECT_EQ(snackBar(), QStringLiteral("Login Successful, Hi gm."));
    EXPECT_TRUE(shown.errorLine()->isHidden());
    EXPECT_EQ(counter->starts, 1);
    const auto orchestration = harness.get<UpdateOrchestrationBloc>();
    // Lets the started run finish within the test; on a timeout the message names the phase it
    // stopped in.
    EXPECT_TRUE(harness.runUntil([&orchestration] {
        return orchestration->phase() == UpdateOrchestrationPhase::completed;
    })) << toString(orchestration->phase()).toStdString();
}

} // namespace
} // namespace sonorell::tests
