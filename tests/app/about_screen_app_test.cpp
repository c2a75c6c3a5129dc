// The About screen and its information screens over the application's wiring: the real
// configuration holder, the engine stand-in, virtual time for the double-tap wait.
#include "support/app_harness.h"
#include "support/gui/widget_render.h"
#include "support/usage_recorder.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/blocs/configuration/configuration_bloc.h"
#include "common/data_providers/build_info_provider/build_info_provider.h"
#include "common/data_providers/device_info/device_id_storage.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/terms_dialog.h"
#include "engine_binding/kesa_engine.h"
#include "features/drawer/view/about/about_screen.h"
#include "features/drawer/view/about/licence_detail_page.h"
#include "features/drawer/view/about/licenses_screen.h"
#include "features/drawer/view/about/versions_screen.h"
#include "features/drawer/view/account/account_screen.h"
#include "features/drawer/view/main_menu_screen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QStyleHints>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Opens the About screen as the one route of an offscreen dialog window before each test, so a
// route count of 1 means About alone and 2 means one screen above it. Taps start waits on the
// harness's virtual clock, which moves when a test calls wait(). The usage recorder is registered
// before the screen opens and collects what the taps report.
class AboutScreenAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.start();
        UsageTracker::instance().registerApplication(usage);
        configuration = harness.get<ConfigurationBloc>();
        // Started detached, because the test has to go on while the screen stays open. The drain
        // lets the route appear before its content is read.
        startDetached(AboutScreen::open(&window.host, harness.childScope(), configuration));
        drainDialogEvents();
        about = qobject_cast<AboutScreen*>(window.top()->content());
        ASSERT_NE(about, nullptr);
    }
    void TearDown() override
    {
        // The count is read again after each drained close, until no route is left. The screens
        // work on a child scope of the harness, so they go before it stops.
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        harness.settle();
        harness.stop();
    }

    template <typename T> T* topAs() { return qobject_cast<T*>(window.top()->content()); }
    // Looks the button up on About itself, even while another route lies above it.
    void tapButton(const char* label) { tap(labelled(about, QString::fromUtf8(label))); }
    // Moves virtual time on and lets what fell due run.
    void wait(std::chrono::milliseconds elapsed)
    {
        harness.advance(elapsed);
        drainDialogEvents();
    }
    // Closes every route above the About screen.
    void backToAbout()
    {
        // About must still be on the stack, since reaching its pointer is what ends the loop.
        // Comparing the pointer also tells it from a second About screen.
        while (window.top()->content() != about) {
            window.top()->close();
            drainDialogEvents();
        }
    }

    // Declared first and so destroyed last: the window, the configuration holder and the recorder
    // go before the harness they were wired to.
    AppHarness harness;
    std::shared_ptr<sonorell::testing::RecordingApplication> usage
        = std::make_shared<sonorell::testing::RecordingApplication>();
    DialogWindow window { { 800, 900 } };
    std::shared_ptr<ConfigurationBloc> configuration;
    AboutScreen* about = nullptr;
    // Read from the platform's style hints instead of being fixed, so the edges tested below move
    // with the setting. At 400 ms, half of it is 200 ms and a third is 133 ms.
    const std::chrono::milliseconds interval { QGuiApplication::styleHints()->mouseDoubleClickInterval() };
};

TEST_F(AboutScreenAppTest, ASingleTapWaitsForTheDoubleClickIntervalAndADoubleTapRunsOnlyItsOwnAction)
{
    EXPECT_EQ(buttonLabels(about),
        (QStringList { QStringLiteral("Version"), QStringLiteral("Licenses"),
            QStringLiteral("Terms & Conditions"), QStringLiteral("Privacy Policy") }));
    saveToGalleryInBothPalettes(window.host, QStringLiteral("about_screen"));

    // One tap on "Version": nothing until the interval has passed, then the version facts.
    tapButton("Version");
    // With an interval of 400 ms this stops at 399 ms and the next wait reaches 400 ms, so the
    // single-tap action is due exactly at the interval, neither before nor after it.
    wait(interval - std::chrono::milliseconds(1));
    EXPECT_EQ(window.top()->content(), about);
    wait(std::chrono::milliseconds(1));
    EXPECT_NE(topAs<VersionsScreen>(), nullptr);
    backToAbout();

    // Two taps within the interval: the login, at once, and never the version facts.
    tapButton("Version");
    wait(interval / 2);
    tapButton("Version");
    // No wait lies between the second tap and this check, so the login has to come from the tap
    // itself and not from a timer that fell due.
    AccountScreen* login = topAs<AccountScreen>();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->dialogTitle()->title(), QStringLiteral("Login"));
    EXPECT_TRUE(login->dismissible());
    EXPECT_EQ(
        usage->record, (QStringList { QStringLiteral("SecretLoginEntered"), QStringLiteral("LoginButton") }));
    // Runs well past the first tap's deadline. A single-tap timer left over from it would open the
    // version facts as a third route; two routes are About and the login.
    wait(interval * 2);
    EXPECT_EQ(window.layer()->routeCount(), 2);
    backToAbout();

    // A tap after the interval has run out starts a new wait instead of making a double tap.
    tapButton("Version");
    // The wait has run out and opened the version facts, which leaves no half-finished double tap
    // for the next tap to complete.
    wait(interval + std::chrono::milliseconds(1));
    EXPECT_NE(topAs<VersionsScreen>(), nullptr);
    backToAbout();
    tapButton("Version");
    // The second tap alone must leave About on top; if it were paired with the earlier one, the
    // login would be open already.
    EXPECT_EQ(window.top()->content(), about);
    wait(interval);
    EXPECT_NE(topAs<VersionsScreen>(), nullptr);
    // Still the two entries from the login: the single taps on "Version" added none.
    EXPECT_EQ(usage->record.size(), 2);
}

TEST_F(AboutScreenAppTest, LicensesOpensTheListOnOneTapAndTheDatabaseResetOnTwoOutsideDeveloperMode)
{
    // Guards the premise of the test: the reset question has to be reachable by a double tap
    // without developer mode.
    ASSERT_FALSE(Util::isDeveloper());
    tapButton("Licenses");
    // Short of the interval, so the second tap belongs to the first: at 400 ms it comes after 133
    // ms.
    wait(interval / 3);
    tapButton("Licenses");
    auto* reset = topAs<AlertDialog>();
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->objectName(), QStringLiteral("reset_database_dialog"));
    EXPECT_EQ(reset->titleLabel()->text(), QStringLiteral("Database Reset"));
    wait(interval * 2);
    // The wait above would have let a leftover single tap open the licence list as a third route.
    EXPECT_EQ(window.layer()->routeCount(), 2);
    backToAbout();

    tapButton("Licenses");
    wait(interval);
    auto* licences = topAs<LicensesScreen>();
    ASSERT_NE(licences, nullptr);
    // The list is filled asynchronously, so its rows are read only once loading has ended.
    ASSERT_TRUE(harness.runUntil([&] { return !licences->isLoading(); }));
    EXPECT_EQ(licences->rowTitles().last(), QStringLiteral("Engine Licenses"));
    // Neither the double tap nor the single tap on "Licenses" reports usage, unlike the login
    // behind "Version".
    EXPECT_TRUE(usage->record.isEmpty());
}

// Escape goes back one step from the licence pages: from a licence to the list, then to About.
TEST_F(AboutScreenAppTest, EscapeGoesBackOneStepFromTheLicencePages)
{
    tapButton("Licenses");
    wait(interval);
    auto* licences = topAs<LicensesScreen>();
    ASSERT_NE(licences, nullptr);
    ASSERT_TRUE(harness.runUntil([&] { return !licences->isLoading(); }));
    // Puts the detail page on top of the list, so three routes are open and each Escape can be
    // checked by what it uncovers.
    licences->openRow(0);
    drainDialogEvents();
    ASSERT_NE(topAs<LicenceDetailPage>(), nullptr);

    window.escape();
    // Compares the pointer and not just the type: Escape has to uncover the same list, not open a
    // new one.
    EXPECT_EQ(topAs<LicensesScreen>(), licences);
    window.escape();
    EXPECT_EQ(window.top()->content(), about);
    // About is the last route, so the third Escape leaves the window without one.
    window.escape();
    EXPECT_EQ(window.layer()->routeCount(), 0);
}

TEST_F(AboutScreenAppTest, TheTermsTitleDiffersFromTheWelcomePagesAndBothDocumentButtonsActAtOnce)
{
    // Virtual time is not moved after this tap or the one on "Privacy Policy", so a dialog held
    // back by the double-tap wait would not be there yet.
    tapButton("Terms & Conditions");
    auto* terms = topAs<PopupDialogLayout>();
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->objectName(), QStringLiteral("terms_dialog"));
    EXPECT_EQ(terms->dialogTitle()->title(), QStringLiteral("Terms & Conditions"));
    backToAbout();

    tapButton("Privacy Policy");
    auto* policy = topAs<PopupDialogLayout>();
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(policy->dialogTitle()->title(), QStringLiteral("Privacy Policy"));
    backToAbout();

    // The welcome page's link keeps the document's own title.
    auto* link = new TermsText(&window.host);
    // The signal is raised directly in place of a click on the link. This path shows "Terms and
    // Conditions", where the About button shows "Terms & Conditions".
    Q_EMIT link->linkActivated(QStringLiteral("terms"));
    drainDialogEvents();
    auto* welcomeTerms = topAs<PopupDialogLayout>();
    ASSERT_NE(welcomeTerms, nullptr);
    EXPECT_EQ(welcomeTerms->dialogTitle()->title(), QStringLiteral("Terms and Conditions"));
}

TEST_F(AboutScreenAppTest, VersionLinesFollowTheConfigurationAndShowEngineBuildAndDevice)
{
    // The configuration must not be loaded yet, or the "version unknown" text checked below could
    // not appear.
    ASSERT_FALSE(std::holds_alternative<ConfigurationLoadedState>(configuration->state()));
    // The screen gets the same configuration holder that is loaded further down, so one open
    // screen is seen both before and after the load.
    startDetached(VersionsScreen::open(about, configuration));
    drainDialogEvents();
    auto* versions = topAs<VersionsScreen>();
    ASSERT_NE(versions, nullptr);
    EXPECT_EQ(versions->dialogTitle()->title(), QStringLiteral("Version"));
    EXPECT_EQ(versions->appVersionLine()->text(), QStringLiteral("Sonorell Version: version unknown"));
    EXPECT_EQ(versions->engineVersionLine()->text(),
        QStringLiteral("Kesa Engine Version: ") + KesaEngine::getVersionString());
    EXPECT_EQ(versions->buildNumberLine()->text(),
        QStringLiteral("Build number: ") + VersionsScreen::buildNumber(BuildInfoProvider::appVersion()));
    // Has to hold before the next line dereferences the optional.
    ASSERT_TRUE(DeviceIdStorage::deviceId().has_value());
    EXPECT_EQ(versions->deviceIdLine()->text(), QStringLiteral("Device Id: ") + *DeviceIdStorage::deviceId());

    // Loading while the screen is open shows that the version line follows the state. The settle
    // afterwards gives the label time to catch up with the holder.
    configuration->add(ConfigurationLoadEvent());
    ASSERT_TRUE(harness.runUntil(
        [&] { return std::holds_alternative<ConfigurationLoadedState>(configuration->state()); }));
    harness.settle();
    EXPECT_EQ(versions->appVersionLine()->text(),
        QStringLiteral("Sonorell Version: ") + BuildInfoProvider::appVersion());

    // The facts 16 pixels apart; the two legal lines without that gap.
    const QList<QLabel*> facts { versions->appVersionLine(), versions->engineVersionLine(),
        versions->buildNumberLine(), versions->deviceIdLine() };
    // Both edges are mapped into the screen's coordinates, as the labels may sit in different
    // parents. A line at y 40 with a height of 20 ends at 60, so the next one has to start at 76.
    for (int i = 1; i < facts.size(); ++i) {
        EXPECT_EQ(facts[i]->mapTo(versions, QPoint()).y()
                - facts[i - 1]->mapTo(versions, QPoint(0, facts[i - 1]->height())).y(),
            16);
    }
    const QList<QLabel*> legal = versions->legalLines();
    // The second legal line starts exactly where the first one ends, a gap of 0.
    EXPECT_EQ(legal[1]->mapTo(versions, QPoint()).y(),
        legal[0]->mapTo(versions, QPoint(0, legal[0]->height())).y());
    EXPECT_LT(legal[0]->font().pixelSize(), facts[0]->font().pixelSize());
    saveToGalleryInBothPalettes(window.host, QStringLiteral("about_versions"));
}

TEST(AboutMenuRowTest, AboutFollowsTheContentUpdateRowOpensTheAboutScreenAndReports)
{
    MainMenuFacts facts;
    facts.phase = UpdateOrchestrationPhase::completed;
    const QList<MainMenuRowView> rows = MainMenuScreen::describeRows(facts);
    // Stays -1 when the row is missing. The assertion for more than 0 rejects that as well as a
    // first place, so reading the row before it stays within the list.
    qsizetype about = -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].key == QLatin1String("menu_main_about_button_key")) {
            about = i;
        }
    }
    ASSERT_GT(about, 0);
    EXPECT_EQ(rows[about - 1].key, QStringLiteral("menu_main_content_update_button_key"));
    EXPECT_EQ(rows[about].label, QStringLiteral("About"));
    EXPECT_TRUE(rows[about].shown && rows[about].enabled);
    // A running download must not disable the row. The index found for the completed phase is used
    // again, so the row has to keep its place in both phases.
    facts.phase = UpdateOrchestrationPhase::download;
    EXPECT_TRUE(MainMenuScreen::describeRows(facts)[about].enabled);

    AppHarness harness;
    harness.start();
    auto usage = std::make_shared<sonorell::testing::RecordingApplication>();
    UsageTracker::instance().registerApplication(usage);
    {
        // The window gets a block of its own, so that it and the menu inside it are gone before
        // the harness stops.
        DialogWindow window { { 400, 800 } };
        auto* menu = new MainMenuScreen(harness.childScope(), &window.host);
        menu->resize(window.host.size());
        menu->show();
        drainDialogEvents();
        auto* button = qobject_cast<ButtonBase*>(menu->row(QStringLiteral("menu_main_about_button_key")));
        ASSERT_NE(button, nullptr);
        tap(button);
        EXPECT_EQ(usage->record, QStringList { QStringLiteral("AboutMenu") });
        ASSERT_NE(window.top(), nullptr);
        EXPECT_NE(qobject_cast<AboutScreen*>(window.top()->content()), nullptr);
        window.top()->close();
        drainDialogEvents();
        harness.settle();
    }
    harness.stop();
}

TEST(AboutBuildNumberTest, IsTheFourthPartOfTheVersion)
{
    // A version with fewer than four parts gives an empty string instead of its last part:
    // "1.36.3" yields "", not "3". A fourth part of "0" is kept as text.
    const struct {
        const char* version;
        const char* number;
    } cases[] = { { "1.36.3.33929", "33929" }, { "1.0.0.0", "0" }, { "1.36.3", "" }, { "", "" } };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionsScreen::buildNumber(QString::fromLatin1(c.version)), QString::fromLatin1(c.number))
            << c.version;
    }
}

} // namespace
