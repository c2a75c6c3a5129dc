// The home screen's banner dialog over the application's wiring: the banner host's page, the
// banner holder of the root scope collecting when the test says, and a real web view. The dialog comes before
// the recovery's universe form, waits for it, is dropped while an update runs, opens again when it closes
// while a banner is still to show, and stays transparent and inert while its page loads.
#include "app/banner_fixture.h"
#include "app/home_fixture.h"

#include "common/services/recover/recover_handler.h"
#include "common/widgets/banner/sr_web_view_page.h"
#include "common/widgets/banner/sr_web_view_screen.h"
#include "core/navigation/i_navigator.h"
#include "routes/home/banner_dialog_content.h"
#include "routes/home/preload_hidden_banner.h"
#include "support/gui/widget_render.h"


namespace sonorell::tests {
namespace {

constexpr int kTimeoutMs = 30000;

class HomeBannerTest : public HomeFixture {
protected:
    ~HomeBannerTest() override { delete standalone; }

    // A quiet start with a banner page on the banner host; nothing collected yet.
    void startWithBannerPage()
    {
        startQuiet();
        ScriptedResponse served;
        served.body = bannerPage(QStringLiteral("v_3"));
        harness.bannerHost().setResponse("GET", kBannerPath, served);
    }
    // The banner holder's collection for the signed-in user: it ends in `show`.
    void collectBanner()
    {
        signIn();
        waitForTask(harness.get<SRBannerActiveCubit>()->forceCollect());
        ASSERT_EQ(harness.get<SRBannerActiveCubit>()->state(), SRBannerActiveStates::show);
    }

    // Shows "/" and lets it paint, without moving time.
    void showHome()
    {
        router->go(QStringLiteral("/"));
        page = qobject_cast<HomePage*>(router->page());
        drainDialogEvents();
    }

    // The open banner dialog's content, wherever it lies among the routes.
    PreloadHiddenBanner* banner(QWidget& host)
    {
        for (auto* route :
            ModalLayer::of(&host)->findChildren<ModalRoute*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (auto* found = qobject_cast<PreloadHiddenBanner*>(route->content());
                found && !route->isClosed()) {
                return found;
            }
        }
        return nullptr;
    }
    PreloadHiddenBanner* banner() { return banner(window); }
    bool topIsBanner() { return top() && qobject_cast<PreloadHiddenBanner*>(top()->content()) != nullptr; }

    // Accepts the test server's certificate in the banner's web page, once the page exists.
    SRWebViewScreen* acceptCertificates(PreloadHiddenBanner* shown)
    {
        auto* screen = shown->findChild<SRWebViewScreen*>();
        EXPECT_TRUE(QTest::qWaitFor([screen] { return screen->page() != nullptr; }, kTimeoutMs));
        acceptTestServerCertificate(screen->page());
        return screen;
    }

    QWidget otherWindow;
    QPointer<HomeScreen> standalone;
};

// `show` arrives 1 s into the opening: the dialog opens before the recovery exists, and the
// universe form the recovery opens lies above it, which reveals the banner at once.
TEST_F(HomeBannerTest, ABannerAfterOneSecondOpensBeforeTheRecovery)
{
    startWithBannerPage();
    showHome();
    harness.advance(std::chrono::seconds(1));
    EXPECT_EQ(banner(), nullptr);
    EXPECT_FALSE(screen()->isOpeningDone());

    collectBanner();
    ASSERT_TRUE(harness.runUntil([this] { return banner() != nullptr; }));
    EXPECT_EQ(screen()->recoverHandler(), nullptr);
    EXPECT_TRUE(screen()->isBannerDialogShowing());
    EXPECT_FALSE(banner()->isRevealed());

    ASSERT_TRUE(harness.runUntil([this] { return screen()->isOpeningDone(); }));
    EXPECT_NE(screen()->recoverHandler(), nullptr);
    EXPECT_EQ(layer()->routeCount(), 2);
    EXPECT_FALSE(topIsBanner()) << "the universe form above the banner";
    EXPECT_TRUE(banner()->isRevealed()) << "a route above reveals it before its 2 s";
    EXPECT_EQ(logged(QStringLiteral("Banner cubit still collecting after 3s")), 0);
}

// Still `collecting` after 3 s: the opening goes on and the recovery opens its form; `show` then
// waits for that form and the banner opens once it closed.
TEST_F(HomeBannerTest, ALateBannerWaitsForTheUniverseForm)
{
    startWithBannerPage();
    openHome();
    EXPECT_EQ(logged(QStringLiteral("Banner cubit still collecting after 3s — proceeding without it")), 1);
    ASSERT_NE(screen()->recoverHandler(), nullptr);
    ASSERT_TRUE(screen()->recoverHandler()->isDialogOpen());
    EXPECT_EQ(banner(), nullptr);

    collectBanner();
    harness.settle();
    EXPECT_EQ(banner(), nullptr);
    EXPECT_EQ(logged(QStringLiteral(
                  "Banner requested while universe dialog is open — deferred until the dialog closes")),
        1);

    top()->close();
    ASSERT_TRUE(harness.runUntil([this] { return banner() != nullptr; }));
    EXPECT_TRUE(topIsBanner());
}

// Closed while the holder still says `show`: the dialog opens again after the next frame.
TEST_F(HomeBannerTest, ClosedWhileStillToShowItOpensAgain)
{
    startWithBannerPage();
    selectHarbour();
    collectBanner();
    openHome();
    const QPointer<PreloadHiddenBanner> first = banner();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(layer()->routeCount(), 1);

    top()->close();
    ASSERT_TRUE(harness.runUntil([this, &first] { return banner() != nullptr && banner() != first; }));
    EXPECT_EQ(layer()->routeCount(), 1);
    EXPECT_EQ(screen()->dialogManager().queuedCount(), 0);
}

// While the opening's update runs, the screen that stays (its navigator only records) drops the
// banner.
TEST_F(HomeBannerTest, ABannerDuringARunningUpdateIsDropped)
{
    start();
    ScriptedResponse served;
    served.body = bannerPage(QStringLiteral("v_3"));
    harness.bannerHost().setResponse("GET", kBannerPath, served);
    auto held = std::make_shared<ResponseGate>();
    ScriptedResponse owned = ScriptedResponse::json(R"({"aliases":[]})");
    owned.gate = held;
    harness.backend().setRoute(QStringLiteral("/api/v1/customer/ownedAliases"), owned);
    signIn();
    auto navigator = std::make_shared<RecordingNavigator>();
    auto scope = std::make_shared<AppScope>(router->scope());
    scope->provide<INavigator>(navigator);
    otherWindow.resize(1000, 700);
    standalone = new HomeScreen(scope, &otherWindow);
    standalone->resize(otherWindow.size());
    otherWindow.show();
    ASSERT_TRUE(harness.runUntil([this] { return standalone->isOpeningDone(); }));
    ASSERT_TRUE(harness.runUntil(
        [this] { return harness.get<SRBannerActiveCubit>()->state() == SRBannerActiveStates::show; }));
    harness.settle();

    EXPECT_EQ(navigator->routes.value(0), QStringLiteral("/content_update_new"));
    EXPECT_EQ(banner(otherWindow), nullptr);
    EXPECT_GE(logged(QStringLiteral("Banner requested while update is running "
                                    "(phase=UpdateOrchestrationPhase.checkingPlan) — skipped")),
        1);
    held->open();
    harness.settle();
}

// The page loads while the dialog is transparent and lets presses through; 2 s after it opened it
// shows, dimmed and blurred around the page.
TEST_F(HomeBannerTest, TheBannerIsHiddenWhileItLoadsAndShownAfterTwoSeconds)
{
    startWithBannerPage();
    selectHarbour();
    collectBanner();
    openHome();
    const QImage before = window.grab().toImage();
    PreloadHiddenBanner* shown = banner();
    ASSERT_NE(shown, nullptr);
    SRWebViewScreen* screenView = acceptCertificates(shown);
    bool loaded = false;
    QObject::connect(screenView->page(), &QWebEnginePage::loadFinished, [&loaded](bool ok) { loaded = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&loaded] { return loaded; }, kTimeoutMs));
    ASSERT_TRUE(QTest::qWaitFor([screenView] { return screenView->webView() != nullptr; }, kTimeoutMs));

    const QPoint centre = screenView->webView()->mapTo(&window, screenView->webView()->rect().center());
    const QColor green(0x1e, 0x8c, 0x3a);
    QTest::qWait(300);
    EXPECT_NE(window.grab().toImage().pixelColor(centre), green) << "loaded, yet not shown";
    EXPECT_TRUE(shown->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(shown->isRevealed());

    harness.advance(PreloadHiddenBanner::kRevealDelay);
    EXPECT_TRUE(shown->isRevealed());
    EXPECT_FALSE(shown->testAttribute(Qt::WA_TransparentForMouseEvents));
    QColor seen;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            seen = window.grab().toImage().pixelColor(centre);
            return seen == green;
        },
        kTimeoutMs))
        << seen.name().toStdString();
    // Outside the page: the home screen blurred and dimmed to 70 %.
    const QPoint corner(3, 3);
    const QColor dimmed = window.grab().toImage().pixelColor(corner);
    EXPECT_LT(dimmed.valueF(), before.pixelColor(corner).valueF() * 0.75 + 0.01);
    saveToGalleryInBothPalettes(window, QStringLiteral("home_banner_dialog"));
}

} // namespace
} // namespace sonorell::tests
