/*
 * Drives a real router through the shared fixture and checks which page it ends on for a location,
 * a pending file intent or a start route. A test starts the router, navigates or sets the intent,
 * and drains the event queue so that posted work has run. It then reads the shown test page with
 * the location it was made for, the list of pages built and the log. Log and page list live as
 * long as the fixture, so loops over cases count or clear what earlier rounds left behind.
 */
#include "routes/router_fixture.h"

#include "common/utils/task_utils.h"
#include "common/widgets/modal/modal_layer.h"
#include "app/view/sr_navigator.h"

#include <QSignalSpy>

namespace sonorell::tests {
namespace {

using RouterTest = RouterFixture;

const QString kHome = QString::fromLatin1(RouteRules::kHome);
const QString kSplash = QString::fromLatin1(RouteRules::kSplash);
const QString kShared = QString::fromLatin1(RouteRules::kSharedPreset);
const QString kDemo = QString::fromLatin1(RouteRules::kDemoMode);

TEST_F(RouterTest, RedirectsOpenTheSharedPresetPageForPendingFilesAndFileLocations)
{
    // Spaces, a literal "%", an "&" and non-ASCII letters survive the query unchanged.
    const QString pendingPath = QStringLiteral("/home/gm/My Presets/Wald & Höhle 100%.srpreset");
    struct Case {
        const char* name;
        std::optional<QString> pending;
        QString location;
        QString route;
        std::optional<QString> filePath;
        QString logged;
    };
    // A pending intent wins over the location asked for, so the second case ends on the shared
    // preset page, not the demo page. A location given as a URL is passed on as it stands: "a%20b"
    // is not decoded, and the "&x=1" of the content location must stay inside filePath instead of
    // becoming a parameter of its own.
    const std::vector<Case> cases {
        { "pending intent on the way home", pendingPath, kHome, kShared, pendingPath,
            QStringLiteral("[Route] Opening shared preset (router): ") + pendingPath },
        { "pending intent on the way to the demo page", pendingPath, kDemo + QStringLiteral("?version=2"),
            kShared, pendingPath, QStringLiteral("[Route] Opening shared preset (router): ") + pendingPath },
        { "file location", std::nullopt, QStringLiteral("file:///home/gm/a%20b.srpreset"), kShared,
            QStringLiteral("file:///home/gm/a%20b.srpreset"),
            QStringLiteral("[Route] Opening shared preset (warm): file:///home/gm/a%20b.srpreset") },
        { "content location", std::nullopt, QStringLiteral("content://com.share/doc?id=7&x=1"), kShared,
            QStringLiteral("content://com.share/doc?id=7&x=1"),
            QStringLiteral("[Route] Opening shared preset (warm): content://com.share/doc?id=7&x=1") },
        { "shared preset page asked for directly", std::nullopt, kShared + QStringLiteral("?filePath=x"),
            kShared, QStringLiteral("x"), QString() },
    };
    startRouter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log grows over the whole loop; the count taken here lets mid(before) below leave the
        // lines of earlier cases out.
        const int before
            = static_cast<int>(log.messagesContaining(QStringLiteral("Opening shared preset")).size());
        // Set just before the navigation, so that the navigation meets it first.
        intent.setInitialFileIntent(c.pending);
        router->go(c.location);
        drainDialogEvents();
        EXPECT_EQ(shownRoute(), c.route);
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(page()->location.queryParameter(QStringLiteral("filePath")), c.filePath);
        // Left pending, it would redirect the navigation home below as well.
        EXPECT_EQ(intent.initialFileIntent(), std::nullopt) << "the intent is used up";
        const QStringList logged
            = log.messagesContaining(QStringLiteral("Opening shared preset")).mid(before);
        EXPECT_EQ(logged, c.logged.isEmpty() ? QStringList() : QStringList { c.logged });

        // The next navigation goes where it is asked to.
        router->go(kHome);
        drainDialogEvents();
        EXPECT_EQ(shownRoute(), kHome);
    }
}

TEST_F(RouterTest, AFileIntentArrivingWhileAPageIsShownOpensTheSharedPresetPage)
{
    startRouter();
    router->go(kHome);
    drainDialogEvents();
    // Drops the splash and home pages built so far, so the list below shows what the intent alone
    // caused.
    built.clear();

    intent.setInitialFileIntent(QStringLiteral("/tmp/shared.srpreset"));
    drainDialogEvents();
    EXPECT_EQ(shownRoute(), kShared);
    EXPECT_EQ(
        page()->location.queryParameter(QStringLiteral("filePath")), QStringLiteral("/tmp/shared.srpreset"));
    EXPECT_EQ(intent.initialFileIntent(), std::nullopt);
    // Clearing the intent notified once more; with nothing pending the page stays.
    EXPECT_EQ(built, QStringList { kShared });
}

TEST_F(RouterTest, UnknownLocationsAndEndlessRedirectsShowTheSplashPageWithAWarning)
{
    startRouter();
    router->go(QStringLiteral("/no_such_page?x=1"));
    drainDialogEvents();
    EXPECT_EQ(shownRoute(), kSplash);
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Route not found")),
        QStringList { QStringLiteral("[Route] Route not found: no routes for location: /no_such_page?x=1") });

    int asked = 0;
    // Answers each location with a new one, so no location repeats and the limit is what ends the
    // chain. With a limit of five the sixth answer, /loop/6, is refused, which is why the warning
    // ends in "/loop/5 => /loop/6".
    router->setRedirect([&asked](const RouteLocation&) {
        ++asked;
        return RouteLocation(QStringLiteral("/loop/%1").arg(asked));
    });
    router->go(kHome);
    drainDialogEvents();
    EXPECT_EQ(asked, RouteRules::kRedirectLimit + 1) << "five redirects followed, the sixth refused";
    EXPECT_EQ(shownRoute(), kSplash);
    const QStringList warnings
        = log.messagesContaining(QStringLiteral("Route not found: too many redirects"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().endsWith(QStringLiteral("/loop/5 => /loop/6")))
        << warnings.first().toStdString();
}

TEST_F(RouterTest, StartsAtTheSplashPageUnlessGivenADemoRoute)
{
    struct Case {
        const char* name;
        std::optional<QString> platformRoute;
        QString route;
        QString location;
    };
    // The "+" in the last value is written %2B; it has to stay so in the page's location, since a
    // bare "+" can be read as a space.
    const QString demo = kDemo + QStringLiteral("?version=2&user=gm&password=abc%2Bdef");
    const std::vector<Case> cases {
        { "none", std::nullopt, kSplash, kSplash },
        { "empty path", QString(), kSplash, kSplash },
        { "home", kHome, kSplash, kSplash },
        { "demo link", demo, kDemo, demo },
        { "content update", QStringLiteral("/content_update_new?presetPC=P1"), kSplash, kSplash },
        { "shared preset", kShared + QStringLiteral("?filePath=/tmp/x.srpreset"), kSplash, kSplash },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (router) {
            router->dispose();
        }
        router.reset();
        built.clear();
        startRouter(c.platformRoute);
        EXPECT_EQ(built, QStringList { c.route }) << "the first page is the only one made";
        EXPECT_EQ(page()->location.text(), c.location) << "the demo page gets the whole location";
    }
    // Four of the given routes end on the splash page but two refusals are logged: the other two
    // fall back silently.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Start route refused")).size(), 2);
}

TEST_F(RouterTest, GoingSomewhereReplacesThePageAndClosesWhatIsOpenOverIt)
{
    startRouter();
    router->go(kHome);
    drainDialogEvents();
    // A QPointer turns null when its widget is deleted, so it can be asked after the page is gone.
    QPointer<QWidget> home = router->page();
    auto* overPage = new QLabel(QStringLiteral("settings"));
    ModalRoute* pushed = router->navigator().push(overPage);
    // Both results are taken while their routes are open; going elsewhere must finish them with no
    // value, or the waits below would have nothing to end them.
    auto pageResult = pushed->result();
    auto dialogResult = ModalLayer::of(&window)->open(new QLabel(QStringLiteral("dialog")));
    drainDialogEvents();

    router->go(kDemo + QStringLiteral("?a=b"));
    drainDialogEvents();
    // Deferred deletions are not run by ordinary event processing outside an event loop, so they
    // are delivered here by hand before the page is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownRoute(), kDemo);
    EXPECT_TRUE(home.isNull()) << "the earlier page is gone";
    EXPECT_FALSE(router->navigator().canPop());
    EXPECT_EQ(waitForTask(std::move(dialogResult)), std::nullopt);
    EXPECT_EQ(waitForTask(std::move(pageResult)), std::nullopt);
}

} // namespace
} // namespace sonorell::tests
