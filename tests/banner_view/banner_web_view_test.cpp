// The banner dialog on a real web view: a page of the banner host shown, its links to other hosts
// opened outside, and "Ok" confirming it, over the root scope's banner holder and user holder.
#include "app/banner_fixture.h"

#include "common/constants/main_colors.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/widgets/banner/sr_web_view_environment.h"
#include "common/widgets/banner/sr_web_view_page.h"
#include "common/widgets/banner/sr_web_view_screen.h"
#include "common/widgets/buttons/round_text_button.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"
#include "support/recording_url_opener.h"
#include "support/test_certificates.h"
#include "support/usage_recorder.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWebEngineCertificateError>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace sonorell::tests {
namespace {

// An upper limit only: the waits return as soon as their condition holds.
constexpr int kTimeoutMs = 30000;

class BannerWebViewTest : public BannerTest {
public:
    // The members below are initialised before this body runs, so the usage recorder already
    // exists when it is registered. The page is served and the user signed in before the start,
    // which then finds a banner to show.
    BannerWebViewTest()
    {
        UsageTracker::instance().registerApplication(usage);
        servePage(bannerPage(QStringLiteral("v_7")));
        signIn();
        run = collectedStart();
    }
    // The gallery test leaves the legacy palette applied; without the reset it would reach later
    // tests.
    ~BannerWebViewTest() override { resetPalettes(); }

    // Opens the dialog and waits until the banner page has loaded in it.
    SRWebViewScreen* openShown()
    {
        auto* screen = new SRWebViewScreen(run.cubit, timers(), opener);
        window.layer()->push(screen);
        // The page is created some time after the push, and both the certificate hook and the load
        // signal need it.
        EXPECT_TRUE(QTest::qWaitFor([screen] { return screen->page() != nullptr; }, kTimeoutMs));
        acceptTestServerCertificate(screen->page());
        // Cleared for each opening, since the gallery test opens two dialogs on one fixture and
        // the first load would otherwise satisfy the second wait. A failed load sets it to false
        // and the wait goes on.
        loaded = false;
        QObject::connect(screen->page(), &QWebEnginePage::loadFinished, [this](bool ok) { loaded = ok; });
        EXPECT_TRUE(QTest::qWaitFor([this] { return loaded; }, kTimeoutMs));
        return screen;
    }
    // What the page shows in the middle of the view, once it has painted.
    QColor viewCentre(SRWebViewScreen* screen)
    {
        // Keeps the last colour sampled, so that after a timeout the caller's comparison reports
        // what was really there.
        QColor seen;
        // The colour itself is what the callers check.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                // The whole window is grabbed, so the view's centre has to be mapped to window
                // coordinates first.
                const QImage shot = window.host.grab().toImage();
                const QPoint centre
                    = screen->webView()->mapTo(&window.host, screen->webView()->rect().center());
                seen = shot.pixelColor(centre);
                return seen == QColor(0x1e, 0x8c, 0x3a);
            },
            kTimeoutMs));
        return seen;
    }
    void clickInPage(SRWebViewScreen* screen, const QString& id)
    {
        // The script runs asynchronously, so callers wait for its effect. The id is put between
        // single quotes as it is and must not contain one.
        screen->page()->runJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(id));
    }

    Start run;
    DialogWindow window { { 900, 700 } };
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<sonorell::testing::RecordingApplication> usage
        = std::make_shared<sonorell::testing::RecordingApplication>();
    bool loaded = false;
};

TEST_F(BannerWebViewTest, ShowsTheBannerAndOkConfirmsItAndClosesTheDialog)
{
    ASSERT_EQ(run.cubit->state(), SRBannerActiveStates::show);
    SRWebViewScreen* screen = openShown();
    // A QPointer, because the route may be deleted on closing; null then counts as closed in the
    // wait below.
    const QPointer<ModalRoute> route = window.top();

    EXPECT_EQ(viewCentre(screen), QColor(0x1e, 0x8c, 0x3a));
    EXPECT_EQ(screen->currentUrl(), hostAddress() + kBannerPath);
    EXPECT_EQ(usage->record, QStringList { "BannerShown|windows_info" });
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("Webpage::onLoadStop url:") + hostAddress()).size(),
        1);

    // 12.9 seconds must be logged as 12: whole seconds are counted, not rounded up to 13.
    harness.advance(std::chrono::milliseconds(12'900));
    // The confirmed dialog closes, and its route may already have deleted the screen by the time
    // the tap's events are drained.
    const QPointer<SRWebViewScreen> confirmed = screen;
    tap(screen->okButton());

    EXPECT_EQ(run.cubit->state(), SRBannerActiveStates::confirmed);
    EXPECT_TRUE(!confirmed || confirmed->allShown());
    EXPECT_EQ(
        errors.capture
            .messagesContaining(QStringLiteral("markAsShown type:SRBannerType.windowsInfo seconds shown:12"))
            .size(),
        1);
    EXPECT_TRUE(QTest::qWaitFor([&route] { return !route || route->isClosed(); }, kTimeoutMs));
    // Confirming stores the version the page was served with, v_7 from the fixture's constructor.
    EXPECT_EQ(stored(PersistentStorageKeys::bannerWindowsInfoVersion), QStringLiteral("v_7"));
    // Still the single record made on showing; confirming adds none.
    EXPECT_EQ(usage->record.size(), 1);
}

TEST_F(BannerWebViewTest, LinksToOtherHostsOpenOutsideAndTheBannerStays)
{
    SRWebViewScreen* screen = openShown();
    // Remembered to prove that neither link moved the view away from the banner.
    const QUrl shown = screen->page()->url();

    clickInPage(screen, QStringLiteral("out"));
    // Waiting for the first address before the second click fixes the order of the list compared
    // below.
    EXPECT_TRUE(QTest::qWaitFor([this] { return opener->opened.size() == 1; }, kTimeoutMs));
    // A link that asks for a new window takes the same way.
    clickInPage(screen, QStringLiteral("blank"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return opener->opened.size() == 2; }, kTimeoutMs));
    // Gives a surplus opening time to arrive before the exact list is compared.
    harness.settle();

    EXPECT_EQ(
        opener->opened, QStringList({ "https://other.example.test/x", "https://other.example.test/y" }));
    EXPECT_EQ(screen->page()->url(), shown);
    EXPECT_EQ(viewCentre(screen), QColor(0x1e, 0x8c, 0x3a));
    EXPECT_EQ(window.layer()->routeCount(), 1);
}

TEST_F(BannerWebViewTest, AnEnvironmentThatCannotBeMadeIsLoggedAndTriedAgainLater)
{
    // The environment is shared by the whole process, so once an earlier test has made it, its
    // first creation can no longer be made to fail here.
    if (SRWebViewEnvironment::current() != nullptr) {
        GTEST_SKIP() << "the process already made its environment";
    }
    QTemporaryDir base;
    const QByteArray savedLocal = qgetenv("LOCALAPPDATA");
    // A folder cannot be made below a plain file.
    QFile blocker(base.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // The data folder is now looked for below a plain file, so creating it fails.
    qputenv("LOCALAPPDATA", blocker.fileName().toUtf8());

    SRWebViewScreen* screen = openShown();

    EXPECT_EQ(SRWebViewEnvironment::current(), nullptr);
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("Creating the web view environment failed")).size(),
        1);
    // Ready although there is no environment: the failure is logged, but the dialog still loads
    // and paints its page.
    EXPECT_TRUE(screen->environmentReady());
    EXPECT_EQ(viewCentre(screen), QColor(0x1e, 0x8c, 0x3a));

    // With a usable base folder the next call tries again, and a further call returns the same
    // profile instead of making a second.
    qputenv("LOCALAPPDATA", base.path().toUtf8());
    QWebEngineProfile* made = SRWebViewEnvironment::ensure();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(
        made->persistentStoragePath(), base.filePath(QStringLiteral("Ferrowind Labs/Sonorell/WebView2")));
    EXPECT_TRUE(QDir(made->persistentStoragePath()).exists());
    EXPECT_EQ(SRWebViewEnvironment::ensure(), made);
    savedLocal.isNull() ? qunsetenv("LOCALAPPDATA") : qputenv("LOCALAPPDATA", savedLocal);
}

TEST_F(BannerWebViewTest, GalleryInBothPalettes)
{
    for (const bool legacy : { false, true }) {
        // Applied before the dialog is built, so that it is made with this palette's colours.
        MainColors::applyPalette(legacy);
        SRWebViewScreen* screen = openShown();
        // Called only for its wait, so that the page is painted before the picture is taken.
        viewCentre(screen);
        const QImage shot = window.host.grab().toImage();
        // Three pixels in from the bottom left corner lies the dialog's own surface, not the page,
        // so its colour must follow the palette.
        EXPECT_TRUE(colorNear(pixelAt(shot, screen->mapTo(&window.host, QPoint(3, screen->height() - 3))),
            MainColors::middle1));
        saveToGallery(shot, QStringLiteral("banner_web_view_") + (legacy ? "legacy" : "standard"));
        // Closed and settled so that the next palette starts with an empty layer.
        window.top()->close();
        harness.settle();
    }
}

} // namespace
} // namespace sonorell::tests
