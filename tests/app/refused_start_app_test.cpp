// A start whose back end refuses the stored account, or demo mode's plan, through the whole
// program on the sample profile: the start goes on to the home page and the installed board, a
// notice says what did not work out, and Account in the menu is there to log in again.
#include "app_program_walk.h"

#include "common/blocs/user/user_bloc.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/name_field.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "common/widgets/modal/modal_layer.h"
#include "core/navigation/route_rules.h"
#include "features/drawer/view/account/account_screen.h"
#include "features/drawer/view/drawer_screen.h"
#include "features/drawer/view/main_menu_screen.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "routes/splash/secondary_splash_page.h"
#include "support/gui/widget_render.h"
#include "support/sample_catalogue.h"

namespace sonorell::tests {
namespace {

enum class Refused { account, demoPlan };

class RefusedStartAppTest : public AppProgramWalk, public ::testing::WithParamInterface<Refused> {
protected:
    // The sample profile with the individual account "gm" stored as the last user (in demo mode
    // for the demo's plan), then the program on it against a back end that refuses the one or
    // the other.
    void startRefused()
    {
        ASSERT_NO_FATAL_FAILURE(startUpOnSampleProfile());
        AppHarness& started = harness();
        waitForTask(started.storage().writeBool(PersistentStorageKeys::autoContentUpdateCheckEnabled, false));
        started.hostPackages(SampleCatalogue::packages());
        started.backend().addAccount(
            { QStringLiteral("gm"), QStringLiteral("gm@example.test"), QStringLiteral("pw-1"), customer() });
        const LoopbackBackend::Tokens tokens = started.backend().signIn(QStringLiteral("gm"));
        UserRepository users(std::make_shared<DbUserDataProvider>(started.timers()),
            ServiceLocator::instance().get<UserFactory>());
        waitForTask(users.addUser(User(QStringLiteral("c-1"), QStringLiteral("gm@example.test"),
            QStringLiteral("pw-1"), QStringLiteral("gm"), false, tokens.access, tokens.refresh)));
        if (GetParam() == Refused::account) {
            started.backend().setRoute(QStringLiteral("/api/v1/customer"), ScriptedResponse::json("{}", 403));
        } else {
            waitForTask(started.storage().writeBool(PersistentStorageKeys::demoModeCubitState, true));
            waitForTask(started.storage().writeString(
                PersistentStorageKeys::preDemoUserCubitUserId, QStringLiteral("u-1")));
            started.backend().setRoute(QStringLiteral("/api/v1/aliases"), ScriptedResponse::json("{}", 403));
        }
        startProgram();
    }

    static Json customer()
    {
        return Json { { "id", "c-1" }, { "email", "gm@example.test" }, { "username", "gm" },
            { "anonymous", false } };
    }

    QString shownNotice()
    {
        const SnackBar* bar = SnackBar::current(&window);
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    // The menu's "Login" row tapped on the open drawer, until the account screen shows.
    AccountScreen* openAccount()
    {
        const QList<SoundboardScaffold*> scaffolds = shownWidgets<SoundboardScaffold>();
        if (scaffolds.size() != 1) {
            ADD_FAILURE() << scaffolds.size() << " scaffolds";
            return nullptr;
        }
        SoundboardScaffold* scaffold = scaffolds.first();
        tap(scaffold->menuButton()->body());
        const auto menu = [scaffold] {
            auto* drawer = scaffold->findChild<DrawerScreen*>();
            return drawer && scaffold->isDrawerOpen() ? drawer->menu() : nullptr;
        };
        if (!runUntil([&menu] { return menu() != nullptr; })) {
            ADD_FAILURE() << "the drawer did not open";
            return nullptr;
        }
        tap(qobject_cast<ButtonBase*>(menu()->row(QStringLiteral("menu_main_login_button_key"))));
        harness().settle();
        AccountScreen* account = nullptr;
        runUntil([&account] {
            const QList<AccountScreen*> shown = shownWidgets<AccountScreen>();
            account = shown.size() == 1 ? shown.first() : nullptr;
            return account != nullptr;
        });
        return account;
    }
};

TEST_P(RefusedStartAppTest, GoesHomeToTheInstalledBoardSaysWhyAndAccountLogsInAgain)
{
    const bool account = GetParam() == Refused::account;
    ASSERT_NO_FATAL_FAILURE(startRefused());
    const QString notice = QString::fromLatin1(
        account ? SecondarySplashPage::kReLoginTitle : SecondarySplashPage::kDemoNotResumedNotice);
    ASSERT_TRUE(runUntil([this, &notice] { return shownNotice() == notice; })) << shownTexts();
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));
    EXPECT_TRUE(exit.codes.isEmpty());
    saveToGalleryInBothPalettes(window,
        account ? QStringLiteral("app_refused_account_notice") : QStringLiteral("app_refused_demo_notice"));

    // The installed board plays as on any start.
    loadFirstPreset();
    playFirstLocation();
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));

    AccountScreen* screen = openAccount();
    ASSERT_NE(screen, nullptr) << shownTexts();
    EXPECT_EQ(screen->dialogTitle()->title(), QStringLiteral("Login"));
    EXPECT_EQ(screen->emailField()->text(), QStringLiteral("gm@example.test"));
    const auto user = harness().get<UserBloc>();
    if (account) {
        // The back end takes the account again: its login signs it in.
        harness().backend().setRoute(
            QStringLiteral("/api/v1/customer"), ScriptedResponse::json(body(customer())));
        screen->passwordField()->setText(QStringLiteral("pw-1"));
        tap(labelled(screen, QStringLiteral("Login")));
        ASSERT_TRUE(runUntil([&user] {
            const auto* signedIn = std::get_if<UserLoggedInState>(&user->state());
            return signedIn && signedIn->user.userName() == QStringLiteral("gm");
        })) << shownTexts();
    } else {
        EXPECT_TRUE(std::holds_alternative<UserLoggedInState>(user->state()));
    }
    closeProgram();
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedStartAppTest,
    ::testing::Values(Refused::account, Refused::demoPlan),
    [](const auto& info) { return std::string(info.param == Refused::account ? "Account" : "DemoPlan"); });

} // namespace
} // namespace sonorell::tests
