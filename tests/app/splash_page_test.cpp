// The splash page over the real root scope: its checks and their dialogs, the wait for the demo
// state, the start link and the pending file, the user's outcomes, and the migrations of a new
// app version.
#include "splash_demo_fixture.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/data_providers/build_info_provider/build_info_provider.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "common/services/download/asset_sync_plan_result.h"
#include "common/utils/task_utils.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "features/drawer/view/account/account_screen.h"
#include "routes/splash/secondary_splash_page.h"
#include "routes/splash/splash_title.h"
#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "core/startup/miscellaneous_startup.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"
#include "support/recording_navigator.h"
#include "support/temp_db.h"
#include "support/virtual_animation_clock.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"

namespace sonorell::tests {
namespace {

using namespace std::chrono_literals;

class SplashPageTest : public SplashDemoFixture {
public:
    void SetUp() override { harness.startUp(); }

    Preferences& preferences() { return harness.preferences(); }

    // An installation that completed once and accepted the terms of this version.
    void installedAndAccepted()
    {
        waitForTask(preferences().setHasInstalledOnce(true));
        waitForTask(preferences().setTosAccepted());
        waitForTask(preferences().setTosVersion());
    }

    SecondarySplashPage* splash() const { return qobject_cast<SecondarySplashPage*>(router->page()); }

    // The root scope with the individual account "gm" signed in, as an earlier start leaves it.
    void buildRootSignedInAsGm()
    {
        harness.backend().addAccount({ QStringLiteral("gm"), QStringLiteral("gm@example.test"),
            QStringLiteral("pw-1"), gmCustomer() });
        harness.buildRoot();
        signInIndividually(QStringLiteral("gm"), QStringLiteral("pw-1"));
    }
    static Json gmCustomer()
    {
        return Json { { "id", "c-1" }, { "email", "gm@example.test" }, { "username", "gm" },
            { "anonymous", false } };
    }

    // The stored user's name, read from the library.
    std::optional<QString> storedUserName()
    {
        const auto factory = ServiceLocator::instance().get<UserFactory>();
        UserRepository users(std::make_shared<DbUserDataProvider>(harness.timers()), factory);
        const std::optional<User> kept = waitForTask(users.getLastUser());
        return kept ? kept->userName() : std::nullopt;
    }

    // The notice over the window, or an empty text.
    QString notice()
    {
        const SnackBar* bar = SnackBar::current(&window);
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    // Runs one statement on the library through a connection of its own, as another writer would.
    static void changeLibrary(const char* sql)
    {
        TempDb::executeBeside(ServiceLocator::instance().get<Db>()->path(), sql);
    }

    // The user-state events the splash page sent, counted through the holder's states.
    int initializingStates() const { return m_initializing; }

    void countInitializing()
    {
        m_subscription = user().listen([this](const UserStates& state) {
            m_initializing += std::holds_alternative<UserInitializing>(state) ? 1 : 0;
        });
    }

private:
    int m_initializing = 0;
    BlocBase::Subscription m_subscription;
};

TEST_F(SplashPageTest, OfflineWithAcceptedTermsGoesHomeWithoutADialog)
{
    installedAndAccepted();
    requireNewerVersion();
    harness.network().online = false;
    harness.buildRoot();
    startRouter();

    ASSERT_TRUE(runUntilShown(RouteRules::kHome));
    EXPECT_TRUE(prompts->asked.isEmpty());
    EXPECT_TRUE(harness.contentHost().requests().isEmpty());
    EXPECT_TRUE(exit.codes.isEmpty());
}

TEST_F(SplashPageTest, FirstInstallationPassesTheTermsWithoutADialog)
{
    harness.buildRoot();
    startRouter();

    ASSERT_TRUE(runUntilShown(RouteRules::kHome));
    EXPECT_TRUE(prompts->asked.isEmpty());
    EXPECT_FALSE(preferences().tosAccepted());
}

TEST_F(SplashPageTest, BothChecksFailingAskForTheVersionFirstThenTheTerms)
{
    waitForTask(preferences().setHasInstalledOnce(true));
    requireNewerVersion();
    harness.buildRoot();
    startRouter();

    ASSERT_TRUE(runUntilShown(RouteRules::kHome));
    EXPECT_EQ(prompts->asked, (QStringList { QStringLiteral("version 99.0"), QStringLiteral("terms") }));
    EXPECT_TRUE(preferences().tosAccepted());
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("update states pending checks:true")).size(), 2);
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("update states pending checks:false")).size(), 1);
}

TEST_F(SplashPageTest, RefusedTermsEndTheProcessAndRestoreNoUser)
{
    waitForTask(preferences().setHasInstalledOnce(true));
    termsPrompt->answer = false;
    harness.buildRoot();
    countInitializing();
    startRouter();

    ASSERT_TRUE(harness.runUntil([this] { return !exit.codes.isEmpty(); }));
    harness.settle();
    EXPECT_EQ(prompts->asked, QStringList { QStringLiteral("terms") });
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kSplash));
    EXPECT_FALSE(splash()->userInitiated());
    EXPECT_EQ(initializingStates(), 0);
}

TEST_F(SplashPageTest, WaitsForTheDemoStateBeforeRestoringTheUser)
{
    installedAndAccepted();
    // Demo mode stored as on: its holder stays in its first state until the back end answers
    // the demo plan's first request, which waits for the gate.
    storeDemoModeOn();
    auto gate = std::make_shared<ResponseGate>();
    serveEmptyAccount(gate);
    harness.buildRoot();
    countInitializing();
    startRouter();

    harness.runUntil([this] { return splash() && !splash()->checksPending(); }, 5s);
    harness.settle();
    ASSERT_TRUE(std::holds_alternative<DemoInitial>(demoMode().state()));
    EXPECT_FALSE(splash()->checksPending());
    EXPECT_FALSE(splash()->userInitiated());
    EXPECT_EQ(initializingStates(), 0);

    // Once known, demo mode takes over, and the user is restored once.
    gate->open();
    ASSERT_TRUE(runUntilShown(RouteRules::kContentUpdate));
    harness.runUntil([this] { return initializingStates() > 0; }, 5s);
    harness.settle();
    EXPECT_EQ(initializingStates(), 1);
    EXPECT_EQ(visits.size(), 1);
}

enum class DemoObstacle { refusedPlan, refusedPlanAndAccount, unreachable, unreadableLibrary };

struct DemoLoadCase {
    const char* name;
    DemoObstacle obstacle;
    // The notice on the way home; none when the start ends.
    const char* notice;
};

class SplashDemoLoadTest : public SplashPageTest, public ::testing::WithParamInterface<DemoLoadCase> { };

// A restart in demo mode whose plan cannot be had never learns the demo state. When the back end
// is the cause (it refuses the plan or cannot be reached), the start goes on without demo mode to
// the home page and says so, and that the account must log in again when the back end refuses it
// too; a failure of this machine ends the start as a failed one instead.
TEST_P(SplashDemoLoadTest, ThePlansBackEndFailureLeadsHomeWithANoticeAnyOtherEndsTheStart)
{
    const DemoLoadCase& c = GetParam();
    installedAndAccepted();
    storeDemoModeOn();
    serveEmptyAccount();
    switch (c.obstacle) {
    case DemoObstacle::refusedPlan:
    case DemoObstacle::refusedPlanAndAccount:
        harness.backend().setRoute(QStringLiteral("/api/v1/aliases"), ScriptedResponse::json("{}", 403));
        break;
    case DemoObstacle::unreachable:
        harness.network().online = false;
        break;
    case DemoObstacle::unreadableLibrary:
        changeLibrary(R"(ALTER TABLE "AliasSchema" RENAME TO "AliasSchemaGone")");
        break;
    }
    if (c.obstacle == DemoObstacle::refusedPlanAndAccount) {
        buildRootSignedInAsGm();
        harness.backend().setRoute(QStringLiteral("/api/v1/customer"), ScriptedResponse::json("{}", 403));
    } else {
        harness.buildRoot();
    }
    countInitializing();
    startRouter();

    ASSERT_TRUE(harness.runUntil([this] { return !exit.codes.isEmpty() || !visits.isEmpty(); }));
    harness.settle();
    EXPECT_TRUE(std::holds_alternative<DemoInitial>(demoMode().state()));
    EXPECT_NE(demoMode().loadFailure(), nullptr);
    if (c.notice == nullptr) {
        EXPECT_EQ(exit.codes, QList<int> { 1 });
        EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kSplash));
        EXPECT_FALSE(splash()->userInitiated());
        EXPECT_EQ(initializingStates(), 0);
        return;
    }
    EXPECT_TRUE(exit.codes.isEmpty());
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));
    EXPECT_EQ(visits.size(), 1);
    EXPECT_EQ(notice(), QString::fromUtf8(c.notice));
    EXPECT_EQ(initializingStates(), 1);
    // Demo mode stays stored as on: the next start tries to resume it again.
    EXPECT_TRUE(waitForTask(harness.storage().readBool(PersistentStorageKeys::demoModeCubitState)));
    // The notice stays for a while over the home page, then goes by itself.
    harness.advance(SecondarySplashPage::kNoticeDuration - 100ms);
    EXPECT_FALSE(notice().isEmpty());
    harness.advance(200ms);
    EXPECT_TRUE(notice().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Obstacles, SplashDemoLoadTest,
    ::testing::Values(DemoLoadCase { "RefusedPlan", DemoObstacle::refusedPlan,
                          "Demo mode could not be resumed. Sonorell goes on with the installed content." },
        DemoLoadCase { "RefusedPlanAndAccount", DemoObstacle::refusedPlanAndAccount,
            "Demo mode could not be resumed. Sonorell goes on with the installed content.\n"
            "Login failed. Please log in again." },
        DemoLoadCase { "Unreachable", DemoObstacle::unreachable,
            "Demo mode could not be resumed. Sonorell goes on with the installed content." },
        DemoLoadCase { "UnreadableLibrary", DemoObstacle::unreadableLibrary, nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

struct DemoCodeCase {
    const char* name;
    const char* code;
    // How the update's location begins.
    const char* start;
};

class SplashDemoCodeTest : public SplashPageTest, public ::testing::WithParamInterface<DemoCodeCase> { };

TEST_P(SplashDemoCodeTest, EnabledDemoGoesToTheUpdateWithTheEncodedCodeAndThePlan)
{
    const DemoCodeCase& c = GetParam();
    installedAndAccepted();
    waitForTask(preferences().setDeeplinkPresetProductionCode(QString::fromUtf8(c.code)));
    storeDemoModeOn();
    serveEmptyAccount();
    harness.buildRoot();
    countInitializing();
    startRouter();

    ASSERT_TRUE(runUntilShown(RouteRules::kContentUpdate));
    harness.settle();
    const RouteLocation& shown = visits.last();
    EXPECT_TRUE(shown.text().startsWith(QString::fromUtf8(c.start))) << shown.text().toStdString();
    if (*c.code != '\0') {
        // Whole, whatever it holds, and the only parameter.
        EXPECT_EQ(shown.queryParameter(QStringLiteral("presetPC")), QString::fromUtf8(c.code));
        EXPECT_EQ(shown.query().queryItems().size(), 1);
    } else {
        EXPECT_TRUE(shown.query().isEmpty());
    }
    const auto* plan = shown.extraAs<std::shared_ptr<const AssetSyncPlanResult>>();
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(*plan, nullptr);
    EXPECT_EQ(*plan, std::get<DemoEnabled>(demoMode().state()).syncPlan);
    EXPECT_EQ(visits.size(), 1);
    harness.runUntil([this] { return initializingStates() > 0; }, 5s);
    harness.settle();
    EXPECT_EQ(initializingStates(), 1);
}

INSTANTIATE_TEST_SUITE_P(Codes, SplashDemoCodeTest,
    ::testing::Values(DemoCodeCase { "Plain", "PRE-7", "/content_update_new?presetPC=PRE-7" },
        DemoCodeCase { "Empty", "", "/content_update_new" },
        DemoCodeCase { "Delimiters", "A&b=c#d?e%", "/content_update_new?presetPC=A%26b" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashPageTest, AFileStartLinkOpensTheSharedPresetAndSilencesTheUser)
{
    installedAndAccepted();
    startLink->link = QStringLiteral("file:///home/gm/My%20Board.srpreset");
    harness.buildRoot();
    startRouter();

    ASSERT_TRUE(runUntilShown(RouteRules::kSharedPreset));
    EXPECT_EQ(visits.last().queryParameter(QStringLiteral("filePath")), startLink->link);
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("Opening shared preset (cold): file:///home"))
                  .size(),
        1);
    // Whatever the user state does next leads nowhere now.
    harness.settle();
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kSharedPreset));
    EXPECT_EQ(visits.size(), 1);
}

TEST_F(SplashPageTest, APendingFileOpensTheSharedPresetAndIsClearedAfterwards)
{
    installedAndAccepted();
    GlobalData::instance().intent.setInitialFileIntent(QStringLiteral("/home/gm/Shared#1.srpreset"));
    harness.buildRoot();
    startRouter();

    ASSERT_TRUE(runUntilShown(RouteRules::kSharedPreset));
    EXPECT_EQ(visits.last().queryParameter(QStringLiteral("filePath")),
        QStringLiteral("/home/gm/Shared#1.srpreset"));
    EXPECT_EQ(GlobalData::instance().intent.initialFileIntent(), std::nullopt);
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("Opening shared preset (iOS intent): ")).size(), 1);
}

enum class UserOutcome {
    // Home with the account kept and the error a network error, which the home page tells about.
    home,
    // Home with the account kept to sign in again, which a notice asks for.
    homeToSignInAgain,
    // The start ends as a failed one.
    ended,
};

struct InitialErrorCase {
    const char* name;
    // The back end's answer to the stored account's check; its usual one when unset.
    std::optional<ScriptedResponse> customer;
    UserOutcome outcome;
    // The library refuses to store the user again, as a failure of this machine.
    bool userWritesFail = false;
};

class SplashInitialErrorTest : public SplashPageTest,
                               public ::testing::WithParamInterface<InitialErrorCase> { };

// A back end that cannot be reached, or that answers with a server error or a time-out, leads home
// with the account kept. One that refuses the stored account leads home as well, the account kept
// to sign in again, which a notice asks for and a login then does. A failure of this machine
// would leave the page for nothing: it ends the start as a failed one.
TEST_P(SplashInitialErrorTest, TheBackEndsFailureLeadsHomeAFailureOfThisMachineEndsTheStart)
{
    const InitialErrorCase& c = GetParam();
    installedAndAccepted();
    buildRootSignedInAsGm();
    if (c.customer) {
        harness.backend().setRoute(QStringLiteral("/api/v1/customer"), *c.customer);
    }
    if (c.userWritesFail) {
        changeLibrary(
            "CREATE TRIGGER refuseUser BEFORE INSERT ON \"UserSchema\" BEGIN SELECT RAISE(ABORT, "
            "'refused'); END; CREATE TRIGGER refuseUserChange BEFORE UPDATE ON \"UserSchema\" BEGIN "
            "SELECT RAISE(ABORT, 'refused'); END");
    }
    startRouter();

    ASSERT_TRUE(harness.runUntil([this] { return !exit.codes.isEmpty() || !visits.isEmpty(); }));
    harness.settle();
    EXPECT_EQ(storedUserName(), QStringLiteral("gm"));
    EXPECT_EQ(window.findChild<AccountScreen*>(), nullptr);
    const UserStates& state = user().state();
    switch (c.outcome) {
    case UserOutcome::home:
        EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));
        ASSERT_TRUE(std::holds_alternative<UserInitialError>(state));
        EXPECT_TRUE(isNetworkException(std::get<UserInitialError>(state).error));
        EXPECT_TRUE(exit.codes.isEmpty());
        EXPECT_EQ(notice(), QString());
        break;
    case UserOutcome::homeToSignInAgain: {
        EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));
        ASSERT_TRUE(std::holds_alternative<UserReLoginState>(state));
        EXPECT_NE(std::get<UserReLoginState>(state).refusal, nullptr);
        EXPECT_EQ(std::get<UserReLoginState>(state).user.userName(), QStringLiteral("gm"));
        EXPECT_TRUE(exit.codes.isEmpty());
        EXPECT_EQ(notice(), QLatin1String(SecondarySplashPage::kReLoginTitle));
        // Once the back end takes the account again, Account's login signs it in.
        harness.backend().setRoute(
            QStringLiteral("/api/v1/customer"), ScriptedResponse::json(body(gmCustomer())));
        user().add(UserIndividualLoggedIn(QStringLiteral("gm"), QStringLiteral("pw-1")));
        EXPECT_TRUE(harness.runUntil([this] {
            const auto* signedIn = std::get_if<UserLoggedInState>(&user().state());
            return signedIn && signedIn->user.userName() == QStringLiteral("gm");
        }));
        break;
    }
    case UserOutcome::ended:
        EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kSplash));
        ASSERT_TRUE(std::holds_alternative<UserInitialError>(state));
        EXPECT_FALSE(isNetworkException(std::get<UserInitialError>(state).error));
        EXPECT_EQ(exit.codes, QList<int> { 1 });
        EXPECT_TRUE(visits.isEmpty());
        break;
    }
}

ScriptedResponse dropped()
{
    ScriptedResponse response;
    response.dropConnection = true;
    return response;
}

ScriptedResponse textAnswer(int status)
{
    ScriptedResponse response;
    response.status = status;
    response.body = "Service Unavailable";
    return response;
}

INSTANTIATE_TEST_SUITE_P(Errors, SplashInitialErrorTest,
    ::testing::Values(InitialErrorCase { "Unreachable", dropped(), UserOutcome::home },
        InitialErrorCase { "ServerError", ScriptedResponse::json("{}", 500), UserOutcome::home },
        InitialErrorCase { "UnavailableWithoutErrorBody", textAnswer(503), UserOutcome::home },
        InitialErrorCase { "GatewayTimeOut", textAnswer(504), UserOutcome::home },
        InitialErrorCase { "RequestTimeOut", ScriptedResponse::json("{}", 408), UserOutcome::home },
        InitialErrorCase { "Forbidden", ScriptedResponse::json("{}", 403), UserOutcome::homeToSignInAgain },
        // A fresh token gets the same refusal: it is the account, not its credentials.
        InitialErrorCase {
            "UnauthorizedAfterRenewal", ScriptedResponse::json("{}", 401), UserOutcome::homeToSignInAgain },
        InitialErrorCase { "NotFound", textAnswer(404), UserOutcome::homeToSignInAgain },
        InitialErrorCase { "UserCannotBeStored", std::nullopt, UserOutcome::ended, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashPageTest, RefusedStoredCredentialsOpenTheLoginFormThatCannotBeDismissed)
{
    installedAndAccepted();
    buildRootSignedInAsGm();
    // The password was changed elsewhere: the stored credentials are refused at the next start.
    harness.backend().expireAccessTokens();
    harness.backend().failNextGrant(QStringLiteral("refresh_token"), 400);
    harness.backend().failNextGrant(QStringLiteral("password"), 401);
    startRouter();

    ASSERT_TRUE(
        harness.runUntil([this] { return std::holds_alternative<UserReLoginState>(user().state()); }));
    AccountScreen* form = nullptr;
    ASSERT_TRUE(harness.runUntil([&] {
        form = window.findChild<AccountScreen*>();
        return form != nullptr;
    }));
    EXPECT_EQ(std::get<UserReLoginState>(user().state()).refusal, nullptr);
    EXPECT_FALSE(form->dismissible());
    EXPECT_EQ(form->dialogTitle()->closeButton(), nullptr);
    const QList<QLabel*> labels = form->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text() == QLatin1String("Login failed. Please log in again.");
    }));
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kSplash));
}

TEST_F(SplashPageTest, MigrationsRunOncePerVersionWithTheMarkerWrittenAfterBoth)
{
    installedAndAccepted();
    waitForTask(preferences().setValue(QStringLiteral("defaultConfigUpdated"), QStringLiteral("1.0.0")));
    harness.buildRoot();
    startRouter();
    ASSERT_TRUE(harness.runUntil(
        [this] { return preferences().isDefaultConfigUpdated() == BuildInfoProvider::appVersion(); }));

    const QStringList lines = errors.capture.messages();
    const auto at = [&lines](const char* part) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(QLatin1String(part))) {
                return i;
            }
        }
        return qsizetype(-1);
    };
    ASSERT_GE(at("Updating presets without winLose definition"), 0);
    EXPECT_LT(at("Updating presets without winLose definition"), at("migrateWinLoseMusic finished"));
    EXPECT_LT(at("migrateWinLoseMusic finished"), at("Updating default config"));
    EXPECT_LT(at("Updating default config"), at("default.srconfig"));

    // The next start of the same version runs neither.
    harness.runUntil([this] { return shownPath() == QLatin1String(RouteRules::kHome); });
    router->dispose();
    router.reset();
    const qsizetype before = lines.size();
    startRouter();
    harness.runUntil([this] { return shownPath() == QLatin1String(RouteRules::kHome); });
    const QStringList later = errors.capture.messages().mid(before);
    EXPECT_TRUE(later.filter(QStringLiteral("Updating presets without winLose definition")).isEmpty());
    EXPECT_TRUE(later.filter(QStringLiteral("Updating default config")).isEmpty());
}

TEST(SplashTitle, FadesInAndOutWithAPauseBetweenCycles)
{
    VirtualAnimationClock frames;
    SplashTitle title(QStringLiteral("Sonorell"), nullptr, frames.clock());
    EXPECT_EQ(title.height(), SplashTitle::kBoxHeight);
    const struct {
        std::chrono::milliseconds step;
        double opacity;
    } steps[] = { { 0ms, 0 }, { 1500ms, 1 }, { 1500ms, 0 }, { 990ms, 0 } };
    for (const auto& step : steps) {
        frames.advance(step.step);
        EXPECT_NEAR(title.opacity(), step.opacity, 0.01);
    }
    // The next cycle starts after the pause.
    frames.advance(760ms);
    EXPECT_GT(title.opacity(), 0.3);
    EXPECT_LT(title.opacity(), 1);
}

TEST_F(SplashPageTest, GalleryInBothPalettes)
{
    MiscellaneousStartup::loadLauncherIcon();
    installedAndAccepted();
    harness.buildRoot();
    VirtualAnimationClock frames;
    for (const bool legacy : { false, true }) {
        appSwitches().useOldColorPalette = legacy;
        MainColors::applyPalette(legacy);
        auto scope = harness.childScope();
        scope->provide<INavigator>(std::make_shared<RecordingNavigator>());
        SecondarySplashPage page(scope, MiscellaneousStartup::launcherIcon);
        frames.advance(1500ms);
        const QImage image = renderWidget(page, { 480, 760 }, 1, MainColors::dark);
        ASSERT_FALSE(image.isNull());
        // The icon in the middle, the name fully shown below it.
        const auto drawnIn = [&image](QRect area) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    if (image.pixelColor(x, y) != QColor(MainColors::dark)) {
                        return true;
                    }
                }
            }
            return false;
        };
        EXPECT_TRUE(drawnIn({ 144, 255, 192, 192 }));
        EXPECT_TRUE(drawnIn({ 140, 463, 200, 50 }));
        EXPECT_FALSE(drawnIn({ 0, 0, 100, 100 }));
        saveToGallery(image, legacy ? QStringLiteral("splash_legacy") : QStringLiteral("splash_standard"));
    }
    appSwitches().useOldColorPalette = false;
    resetPalettes();
}

} // namespace
} // namespace sonorell::tests
