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

// A restart in demo mode whose plan cannot be had (here the back end refuses the catalogue) never
// learns the demo state; the start ends as a failed one instead of waiting on the splash.
TEST_F(SplashPageTest, ADemoStateThatCannotBeLoadedEndsTheStart)
{
    installedAndAccepted();
    storeDemoModeOn();
    serveEmptyAccount();
    harness.backend().setRoute(QStringLiteral("/api/v1/aliases"), ScriptedResponse::json("{}", 403));
    harness.buildRoot();
    countInitializing();
    startRouter();

    ASSERT_TRUE(harness.runUntil([this] { return !exit.codes.isEmpty(); }));
    harness.settle();
    EXPECT_EQ(exit.codes, QList<int> { 1 });
    EXPECT_TRUE(std::holds_alternative<DemoInitial>(demoMode().state()));
    EXPECT_NE(demoMode().loadFailure(), nullptr);
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kSplash));
    EXPECT_FALSE(splash()->userInitiated());
    EXPECT_EQ(initializingStates(), 0);
}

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

struct InitialErrorCase {
    const char* name;
    ScriptedResponse customer;
    // Where the page is once the stored user's verification failed.
    const char* shown;
};

class SplashInitialErrorTest : public SplashPageTest,
                               public ::testing::WithParamInterface<InitialErrorCase> { };

// A back end that cannot be reached, or that answers with a server error or a time-out, leads home
// with the account kept and the error a network error, which the home page tells the user about.
// Any other error would leave the page for nothing: it ends the start as a failed one.
TEST_P(SplashInitialErrorTest, AnUnreachableOrUnavailableBackEndLeadsHomeAnyOtherErrorEndsTheStart)
{
    installedAndAccepted();
    harness.backend().addAccount(
        { QStringLiteral("gm"), QStringLiteral("gm@example.test"), QStringLiteral("pw-1"),
            Json { { "id", "c-1" }, { "email", "gm@example.test" }, { "username", "gm" },
                { "anonymous", false } } });
    harness.buildRoot();
    user().add(UserInitiated());
    ASSERT_TRUE(
        harness.runUntil([this] { return std::holds_alternative<UserLoggedInState>(user().state()); }));
    user().add(UserIndividualLoggedIn(QStringLiteral("gm"), QStringLiteral("pw-1")));
    ASSERT_TRUE(harness.runUntil([this] {
        const auto* signedIn = std::get_if<UserLoggedInState>(&user().state());
        return signedIn && !signedIn->user.isAnonymous();
    }));
    harness.backend().setRoute(QStringLiteral("/api/v1/customer"), GetParam().customer);
    startRouter();

    ASSERT_TRUE(
        harness.runUntil([this] { return std::holds_alternative<UserInitialError>(user().state()); }));
    harness.settle();
    const bool leadsHome = QLatin1String(GetParam().shown) == QLatin1String(RouteRules::kHome);
    EXPECT_EQ(shownPath(), QLatin1String(GetParam().shown));
    EXPECT_EQ(isNetworkException(std::get<UserInitialError>(user().state()).error), leadsHome);
    EXPECT_EQ(exit.codes, leadsHome ? QList<int>() : QList<int> { 1 });
    const auto factory = ServiceLocator::instance().get<UserFactory>();
    UserRepository users(std::make_shared<DbUserDataProvider>(harness.timers()), factory);
    const std::optional<User> kept = waitForTask(users.getLastUser());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->userName(), QStringLiteral("gm"));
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
    ::testing::Values(InitialErrorCase { "Unreachable", dropped(), RouteRules::kHome },
        InitialErrorCase { "ServerError", ScriptedResponse::json("{}", 500), RouteRules::kHome },
        InitialErrorCase { "UnavailableWithoutErrorBody", textAnswer(503), RouteRules::kHome },
        InitialErrorCase { "GatewayTimeOut", textAnswer(504), RouteRules::kHome },
        InitialErrorCase { "RequestTimeOut", ScriptedResponse::json("{}", 408), RouteRules::kHome },
        // An answer that is neither a server failure nor a refusal of the credentials.
        InitialErrorCase { "Forbidden", ScriptedResponse::json("{}", 403), RouteRules::kSplash }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashPageTest, RefusedStoredCredentialsOpenTheLoginFormThatCannotBeDismissed)
{
    installedAndAccepted();
    harness.backend().addAccount(
        { QStringLiteral("gm"), QStringLiteral("gm@example.test"), QStringLiteral("pw-1"),
            Json { { "id", "c-1" }, { "email", "gm@example.test" }, { "username", "gm" },
                { "anonymous", false } } });
    harness.buildRoot();
    user().add(UserInitiated());
    ASSERT_TRUE(
        harness.runUntil([this] { return std::holds_alternative<UserLoggedInState>(user().state()); }));
    user().add(UserIndividualLoggedIn(QStringLiteral("gm"), QStringLiteral("pw-1")));
    ASSERT_TRUE(harness.runUntil([this] {
        const auto* signedIn = std::get_if<UserLoggedInState>(&user().state());
        return signedIn && !signedIn->user.isAnonymous();
    }));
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
