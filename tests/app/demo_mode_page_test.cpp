// The demo-mode page over the real root scope: the link as the router received it at start, the
// failure and "already running" dialogs, the sign-in of the link's account with its 30 s wait on
// virtual time, the hand-over to the content update, and the page's looks.
#include "splash_demo_fixture.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "routes/demo_mode/demo_mode_page.h"
#include "routes/demo_mode/demo_mode_screen.h"
#include "support/developer_mode.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"

namespace sonorell::tests {
namespace {

using namespace std::chrono_literals;

// Carries the version, user and password the page asks for, and the last two match the account
// that SetUp registers, so sign-in with it can succeed.
const QString kValidLink = QStringLiteral("/demo_mode?version=1&user=demo&password=demo-pass");

class DemoModePageTest : public SplashDemoFixture {
public:
    // Only fills the back end. Each test starts the harness itself, because some must first hold
    // back routes or store a running demo mode.
    void SetUp() override
    {
        harness.backend().addAccount(
            { QStringLiteral("demo"), QStringLiteral("demo@example.test"), QStringLiteral("demo-pass"),
                Json { { "id", "c-demo" }, { "email", "demo@example.test" }, { "username", "demo" },
                    { "anonymous", false } } });
        serveEmptyAccount();
    }

    // Looked up anew at each call, since the router replaces the page when it navigates. Null once
    // another page is shown.
    DemoModeScreen* screen() const
    {
        auto* page = qobject_cast<DemoModePage*>(router->page());
        return page ? page->screen() : nullptr;
    }

    // Starts at the link, with the stored user restored, and presses the main button.
    void pressOn(const QString& link)
    {
        startRouter(link);
        ASSERT_NE(screen(), nullptr);
        // The result is not checked: the button is pressed after at most 5 s, whether or not a
        // user was restored.
        harness.runUntil([this] { return std::holds_alternative<UserLoggedInState>(user().state()); }, 5s);
        tap(screen()->startButton());
    }

    AlertDialog* alert()
    {
        // There is no top route while no dialog is open, so null stands both for that and for a
        // dialog of another kind.
        ModalRoute* top = ModalLayer::of(&window)->topRoute();
        return top ? qobject_cast<AlertDialog*>(top->content()) : nullptr;
    }
    bool runUntilAlert()
    {
        return harness.runUntil([this] { return alert() != nullptr; }, 10s);
    }
    // Empty without an alert, so a comparison fails with a readable message instead of reading
    // through null.
    QString alertText() { return alert() ? alert()->bodyLabel()->text() : QString(); }
    void tapOk()
    {
        ASSERT_NE(alert(), nullptr);
        tap(labelled(alert(), QStringLiteral("OK")));
    }
};

TEST_F(DemoModePageTest, InvalidLinkSaysSoAndListsTheMissingParameters)
{
    harness.start();
    pressOn(QStringLiteral("/demo_mode?user=demo"));

    EXPECT_EQ(
        screen()->statusLabel()->text(), QStringLiteral("Demo mode cannot be activated.\nInvalid URL.\n"));
    ASSERT_TRUE(runUntilAlert());
    EXPECT_EQ(alert()->titleLabel()->text(), QStringLiteral("Failure"));
    // The expected list names all three parameters, even the user, which this link does carry.
    EXPECT_EQ(alertText(),
        QStringLiteral(
            "Demo mode cannot be activated.\n\nInvalid or missing parameter(s):\n• version (missing)\n"
            "• user (missing)\n• password (missing)"));
    tapOk();
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));
}

TEST_F(DemoModePageTest, AlreadyRunningLeadsHomeOnOk)
{
    harness.startUp();
    // Stored between start-up and the building of the root scope, so that the demo state finds it
    // when the scope creates it.
    storeDemoModeOn();
    harness.buildRoot();
    // The press must come after demo mode is on again, or the page would treat the link as a first
    // activation.
    ASSERT_TRUE(harness.runUntil([this] { return std::holds_alternative<DemoEnabled>(demoMode().state()); }));
    pressOn(kValidLink);

    ASSERT_TRUE(runUntilAlert());
    EXPECT_EQ(alert()->titleLabel()->text(), QStringLiteral("Demo Mode Already Running"));
    EXPECT_EQ(alertText(),
        QStringLiteral("A demo mode is already running. Please exit it before starting another."));
    // The alert alone does not navigate; the route changes only with "OK".
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kDemoMode));
    tapOk();
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));
}

TEST_F(DemoModePageTest, WrongCredentialsShowTheLoginFailureAndClearBusy)
{
    harness.start();
    pressOn(QStringLiteral("/demo_mode?version=1&user=demo&password=wrong-pass"));
    // The link is well formed, so the press goes on to the sign-in, and the page is busy before
    // the back end has refused it.
    EXPECT_TRUE(screen()->isBusy());

    ASSERT_TRUE(runUntilAlert());
    EXPECT_EQ(
        alertText(), QStringLiteral("Demo mode cannot be activated.\n\n") + DemoModeScreen::kLoginFailed);
    EXPECT_FALSE(screen()->isBusy());
}

TEST_F(DemoModePageTest, NoAnswerTimesOutAfterExactlyThirtySeconds)
{
    // Neither the sign-in nor the demo plan get an answer.
    auto gate = std::make_shared<ResponseGate>();
    // Both routes share one gate that this test never opens, so their requests stay unanswered.
    for (const char* path : { "/api/v1/customer", "/api/v1/aliases" }) {
        ScriptedResponse held = ScriptedResponse::json("{}");
        held.gate = gate;
        harness.backend().setRoute(QString::fromLatin1(path), held);
    }
    harness.start();
    pressOn(kValidLink);
    // Lets the request go out before the clock is moved, so that the time counted below runs
    // against a sign-in under way.
    harness.runUntil([this] { return harness.backend().count(QStringLiteral("/api/v1/customer")) > 0; }, 5s);

    harness.advance(29999ms);
    // Handles whatever the advance made due, so a missing alert means the limit was not reached,
    // not that its work is still queued. 29999 ms and the 1 ms below make the 30 s.
    harness.settle();
    EXPECT_EQ(alert(), nullptr);
    harness.advance(1ms);
    ASSERT_TRUE(runUntilAlert());
    EXPECT_EQ(
        alertText(), QStringLiteral("Demo mode cannot be activated.\n\n") + DemoModeScreen::kLoginTimedOut);
    EXPECT_FALSE(screen()->isBusy());
}

TEST_F(DemoModePageTest, SignedInAccountLeavesThroughTheDemoStateWithTheWholeCode)
{
    harness.start();
    // The code holds characters that have a meaning in a URL. Put in unescaped,
    // "presetPC=X&presetPC=Y#Z" would read as two items, X and Y, with Z as the fragment. The
    // checks below want one item with the whole code.
    waitForTask(harness.preferences().setDeeplinkPresetProductionCode(QStringLiteral("X&presetPC=Y#Z")));
    // Signs in the link's own account beforehand, so the press finds it in place and goes straight
    // on to demo mode.
    ASSERT_NO_FATAL_FAILURE(signInIndividually(QStringLiteral("demo"), QStringLiteral("demo-pass")));
    pressOn(kValidLink);

    ASSERT_TRUE(runUntilShown(RouteRules::kContentUpdate));
    EXPECT_EQ(visits.last().queryParameter(QStringLiteral("presetPC")), QStringLiteral("X&presetPC=Y#Z"));
    EXPECT_EQ(visits.last().query().queryItems().size(), 1);
    // The demo state holds the user who was signed in at the press, here the link's account
    // itself.
    EXPECT_EQ(std::get<DemoEnabled>(demoMode().state()).user.userName(), QStringLiteral("demo"));
    // The sign-in was skipped, so its wait runs out after the page has gone: nothing shows.
    harness.advance(31s);
    harness.settle();
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kContentUpdate));
    EXPECT_TRUE(errors.texts().isEmpty()) << errors.texts().join('\n').toStdString();
}

TEST_F(DemoModePageTest, NoUserAtThePressWaitsForTheRestoreBeforeAskingForDemoMode)
{
    harness.start();
    // Not pressOn(), which waits for the restored user and would take away the case under test.
    makeRouter(kValidLink);
    router->start();
    // Pressed before the restore the page started has signed anyone in.
    ASSERT_FALSE(std::holds_alternative<UserLoggedInState>(user().state()));
    screen()->handlePressed();

    ASSERT_TRUE(runUntilShown(RouteRules::kContentUpdate));
    // Demo mode returns to the account restored at the start, the shared anonymous one.
    EXPECT_TRUE(std::get<DemoEnabled>(demoMode().state()).user.isAnonymous());
    // The demo state keeps the anonymous account while the signed-in user changes to the link's
    // account, so the two are checked apart.
    ASSERT_TRUE(harness.runUntil([this] {
        const auto* signedIn = std::get_if<UserLoggedInState>(&user().state());
        return signedIn && signedIn->user.userName() == QLatin1String("demo");
    }));
}

TEST_F(DemoModePageTest, GalleryValidInvalidAndDeveloperBlock)
{
    harness.start();
    startRouter(kValidLink);
    const struct {
        const char* name;
        QString link;
        bool developer;
    } pages[] = { { "demo_mode_valid", kValidLink, false },
        { "demo_mode_invalid", QStringLiteral("/demo_mode?user=demo"), false },
        { "demo_mode_developer", kValidLink + QStringLiteral("&preset_id=12"), true } };
    for (const bool legacy : { false, true }) {
        appSwitches().useOldColorPalette = legacy;
        MainColors::applyPalette(legacy);
        for (const auto& page : pages) {
            std::optional<DeveloperMode> developer;
            // Developer mode is held only while the screen is constructed. The block must still be
            // there after the reset, so the constructor decides on it.
            developer.emplace(page.developer);
            DemoModeScreen screen(router->scope(), QUrl(page.link));
            developer.reset();
            EXPECT_EQ(screen.developerBlock() != nullptr, page.developer) << page.name;
            if (page.developer) {
                const QStringList lines = [&screen] {
                    QStringList texts;
                    for (const QLabel* label : screen.developerBlock()->findChildren<QLabel*>()) {
                        texts << label->text();
                    }
                    return texts;
                }();
                // The password shows only its first and last letter: the nine characters of
                // "demo-pass" become d, seven stars and s.
                EXPECT_TRUE(lines.contains(QStringLiteral("password: d*******s")));
                EXPECT_TRUE(lines.contains(QStringLiteral("user: demo")));
            }
            const QImage image = renderWidget(screen, { 480, 760 }, 1, MainColors::dark);
            EXPECT_FALSE(image.isNull());
            // Three pages in two palettes give six pictures, such as "demo_mode_valid_standard"
            // and "demo_mode_valid_legacy".
            saveToGallery(image, QString::fromLatin1(page.name) + (legacy ? "_legacy" : "_standard"));
        }
    }
    // The loop ends on the legacy palette, and both the switch and the colours are shared by the
    // whole process, so they are put back for later tests.
    appSwitches().useOldColorPalette = false;
    resetPalettes();
}

} // namespace
} // namespace sonorell::tests
