// The links of later starts over a real router: decided as start links once the application is
// there, held while the window shows anything but the settled board, opened one at a time.
#include "core/navigation/received_link_workflow.h"
#include "core/profile_guard.h"
#include "routes/router_fixture.h"
#include "support/test_protected_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace sonorell::tests {
namespace {

// Joins the link workflow to a profile guard at construction and to the router only in attach(),
// so a test can hand over links before there is an application to open them.
class ReceivedLinkWorkflowTest : public RouterFixture {
public:
    ReceivedLinkWorkflowTest() { links->listenTo(guard); }
    // Runs before the base destructor disposes the router, so the workflow has let go of it by
    // then. A test may have detached already, so detach() has to bear a second call.
    ~ReceivedLinkWorkflowTest() override { links->detach(); }

    // As the program's entry receives it.
    void hand(const QString& argument)
    {
        // Emits the guard's signal directly, which spares the tests a second program start.
        Q_EMIT guard.argumentReceived(argument);
        drainDialogEvents();
    }
    void attach()
    {
        // The router must exist first, since the workflow is handed a weak pointer to it and so
        // does not keep it alive.
        startRouter();
        links->attach(std::weak_ptr<INavigator>(router), settings.handler, nullptr);
        drainDialogEvents();
    }
    // The board as the home page shows it once its opening has run, nothing over it.
    static LinkSurface settled()
    {
        return LinkSurface { .route = QString::fromLatin1(RouteRules::kHome), .homeOpened = true };
    }
    // What the window shows after a navigation, as the application reports it.
    void reportShown(LinkSurface surface = settled())
    {
        // Replaces whatever route the surface came with by the router's own. The default settled()
        // therefore describes the page really shown: after go(kHome) the board, after a file link
        // was opened the shared preset page, which holds the next link.
        surface.route = router->location()->path();
        links->setSurface(surface);
        drainDialogEvents();
    }
    QString file(const QString& name)
    {
        const QString path = folder.filePath(name);
        QFile written(path);
        EXPECT_TRUE(written.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir folder;
    // Declared after the folder because members are built in order and the guard's path lies
    // inside it.
    ProfileGuard guard { folder.filePath(QStringLiteral("profile")) };
    TestProtectedSettings settings;
    std::shared_ptr<ReceivedLinkWorkflow> links = std::make_shared<ReceivedLinkWorkflow>();
};

TEST_F(ReceivedLinkWorkflowTest, LinksReceivedBeforeTheApplicationAreDecidedThenOpenedInTurn)
{
    const QString preset = file(QStringLiteral("Wald & Höhle 100%.srpreset"));
    const QString demo = QStringLiteral("/demo_mode?version=2&user=gm&password=abc");
    // One file, one piece of nonsense, one demo link and the file again: two links should remain.
    for (const QString& argument : { preset, QStringLiteral("--nonsense"), demo, preset }) {
        hand(argument);
    }
    EXPECT_TRUE(links->state().waiting.isEmpty()) << "nothing is decided before the application";
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("Start argument ignored")).isEmpty());

    attach();
    // The queue holds the file as an encoded URL, in which the spaces become %20 and the "%" of
    // the name becomes %25.
    const QString location = QUrl::fromLocalFile(preset).toString(QUrl::FullyEncoded);
    EXPECT_EQ(links->state().waiting, (QStringList { location, demo }))
        << "the nonsense is dropped, the second copy of the file too";
    EXPECT_EQ(
        log.messagesContaining(QStringLiteral("Start argument ignored, neither a file nor a demo link: "))
            .size(),
        1);
    EXPECT_EQ(built, QStringList { QString::fromLatin1(RouteRules::kSplash) });
    // The surface is reported with the splash route, so the links go on waiting although
    // everything else about it is settled.
    reportShown();
    EXPECT_EQ(shownRoute(), QString::fromLatin1(RouteRules::kSplash)) << "the start goes first";

    router->go(QString::fromLatin1(RouteRules::kHome));
    reportShown();
    EXPECT_EQ(shownRoute(), QString::fromLatin1(RouteRules::kSharedPreset));
    EXPECT_EQ(page()->location.queryParameter(QStringLiteral("filePath")), location);
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Opening shared preset (warm): ") + location).size(), 1);
    EXPECT_EQ(links->state().waiting, QStringList { demo });

    // The shared preset page holds the next link until the person is back on the board.
    reportShown();
    EXPECT_EQ(shownRoute(), QString::fromLatin1(RouteRules::kSharedPreset));
    router->go(QString::fromLatin1(RouteRules::kHome));
    reportShown();
    EXPECT_EQ(shownRoute(), QString::fromLatin1(RouteRules::kDemoMode));
    EXPECT_EQ(page()->location.text(), demo);
    EXPECT_EQ(links->state(), (ReceivedLinkState { .waiting = {}, .opened = 2 }));
}

TEST_F(ReceivedLinkWorkflowTest, ALinkWaitsWhileTheWindowShowsAnythingButTheSettledBoard)
{
    attach();
    const QString preset = file(QStringLiteral("Harbour.srpreset"));
    hand(preset);

    struct Case {
        const char* name;
        LinkSurface surface;
    };
    const QString home = QString::fromLatin1(RouteRules::kHome);
    // Each surface departs from settled() in one respect: the first four in the route, the others
    // in the home page's opening, an open route or unsaved edits. Each must hold the link by
    // itself.
    const std::vector<Case> holding {
        { "the splash page", { .route = QString::fromLatin1(RouteRules::kSplash), .homeOpened = true } },
        { "the content update",
            { .route = QString::fromLatin1(RouteRules::kContentUpdate), .homeOpened = true } },
        { "a shared preset page",
            { .route = QString::fromLatin1(RouteRules::kSharedPreset), .homeOpened = true } },
        { "the demo page", { .route = QString::fromLatin1(RouteRules::kDemoMode), .homeOpened = true } },
        { "the home page before its opening has run", { .route = home } },
        { "a dialog over the board", { .route = home, .homeOpened = true, .openRoutes = 1 } },
        { "unsaved edits", { .route = home, .homeOpened = true, .unsavedEdits = true } },
    };
    for (const Case& c : holding) {
        SCOPED_TRACE(c.name);
        // Set directly, because reportShown() would put the router's own path in place of the
        // case's route.
        links->setSurface(c.surface);
        drainDialogEvents();
        EXPECT_FALSE(links->canOpen());
        EXPECT_EQ(shownRoute(), QString::fromLatin1(RouteRules::kSplash));
        EXPECT_EQ(links->state().waiting.size(), 1);
    }
    // The router itself still shows the splash page; the reported surface alone lets the link go.
    links->setSurface(settled());
    drainDialogEvents();
    EXPECT_EQ(shownRoute(), QString::fromLatin1(RouteRules::kSharedPreset));

    // Gone with the application: a later link waits for the next one and says why.
    links->detach();
    hand(file(QStringLiteral("Tavern.srpreset")));
    // The same surface opened the first link; after detach() it must leave the count at 1.
    links->setSurface(settled());
    EXPECT_EQ(links->state().opened, 1);
    EXPECT_EQ(
        log.messagesContaining(QStringLiteral("Link from a later start not opened, the program is closing: "))
            .size(),
        1);
}

} // namespace
} // namespace sonorell::tests
