/*
 * Drives the update page through the real router instead of placing it in the window directly. A
 * location carries the preset in its query, and a prepared plan can travel beside it as the
 * navigation's extra; the tests follow both into the page and the orchestration behind it. They
 * also run the page with the real tutorial viewer in its overlay, once for each palette. Each run
 * has to reach its completed phase before the next navigation starts another.
 */
#include "content_update/content_update_fixture.h"

#include "core/global_data/intent_data.h"
#include "features/drawer/view/tutorial/tutorial_viewer_factory.h"
#include "features/drawer/view/tutorial/tutorial_widget_v2.h"
#include "routes/content_update/update_orchestrator_page.h"
#include "routes/content_update/update_tutorial_overlay.h"
#include "app/view/sr_router.h"
#include "support/palette_reset.h"

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

using Phase = UpdateOrchestrationPhase;

// The router over the update pages' scope, with a stand-in home page.
class ContentUpdateRouteTest : public ContentUpdatePagesTest {
public:
    // The router itself is the page shown in the fixture's window. The home route is registered
    // before the start, so the router has something to show at its first location.
    ContentUpdateRouteTest()
    {
        window.resize(900, 800);
        router = SRRouter::create(scope, intent);
        show(router.get());
        router->registerRoute(QStringLiteral("/"), [](const RouteLocation&, std::shared_ptr<const AppScope>) {
            return new QLabel(QStringLiteral("home"));
        });
        router->start();
    }
    // Runs before the base destructor, so the router is disposed while the scope it was created
    // over still exists. The palette is shared state that the overlay test changes, so it is put
    // back here.
    ~ContentUpdateRouteTest() override
    {
        router->dispose();
        resetPalettes();
    }

    // Returns null when the router ends up on another page, such as the home label, so callers
    // check the result before they use it.
    UpdateOrchestratorPage* go(const QString& location, std::any extra = {})
    {
        router->go(location, std::move(extra));
        drainDialogEvents();
        return qobject_cast<UpdateOrchestratorPage*>(router->page());
    }

    IntentData intent;
    std::shared_ptr<SRRouter> router;
};

TEST_F(ContentUpdateRouteTest, TheContentUpdateRouteGivesThePageItsPresetAndOnlyAPlan)
{
    struct Case {
        const char* name;
        // The query value is percent-encoded: %20 in the location has to reach the page as a
        // space.
        QString location;
        std::optional<QString> presetPC;
    };
    const std::vector<Case> cases {
        { "with a preset", QStringLiteral("/content_update_new?presetPC=PRESET_Forest%201"),
            QStringLiteral("PRESET_Forest 1") },
        { "without", QStringLiteral("/content_update_new"), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateOrchestratorPage* page = go(c.location);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->presetPC(), c.presetPC);
        ASSERT_TRUE(reach(Phase::completed));
        ASSERT_TRUE(runUntil([this] { return router->location()->path() == QStringLiteral("/"); }))
            << "the page went home through the router";
        EXPECT_TRUE(navigator->routes.isEmpty()) << "the scope's own navigator was not asked";
        phases.clear();
    }

    // A plan travels as the navigation's extra and replaces the change detection.
    const DownloadCandidates planned = candidates({ Package { 7, QStringLiteral("LOC_7") } });
    // The baseline for the counts below: it stays the same when a plan is handed over and rises by
    // one when the run looks for changes itself.
    const int detections = backend.count(QStringLiteral("/api/v1/customer/ownedAliases"));
    go(QStringLiteral("/content_update_new?presetPC=P-7"), planOf(planned));
    ASSERT_TRUE(reach(Phase::download));
    EXPECT_EQ(taskCodes(), QStringList { "LOC_7" });
    EXPECT_EQ(backend.count(QStringLiteral("/api/v1/customer/ownedAliases")), detections);
    // Ends this run without downloading, so that the next navigation can begin a new one.
    downloadBloc->add(CancelDownloadsEvent());
    ASSERT_TRUE(reach(Phase::completed));
    drainDialogEvents();

    // Any other object is dropped: the run detects the changes itself.
    go(QStringLiteral("/content_update_new?presetPC=P-8"),
        std::make_shared<QString>(QStringLiteral("plan?")));
    ASSERT_TRUE(runUntil([this, detections] {
        return backend.count(QStringLiteral("/api/v1/customer/ownedAliases")) == detections + 1;
    }));
    ASSERT_TRUE(reach(Phase::completed));
}

TEST_F(ContentUpdateRouteTest, TheOverlayShowsTheRealTutorialViewer)
{
    scope->provide<ITutorialViewerFactory>(std::make_shared<TutorialViewerFactory>());
    for (const bool legacy : { false, true }) {
        SCOPED_TRACE(legacy);
        MainColors::applyPalette(legacy);
        startUp(false);
        // The flag counts as 0 or 1, so the rounds use ids 30 and 31, then 32 and 33, with codes
        // to match. The second round thus has packages the first has not installed. The first
        // package of each pair waits for the gate, which keeps the download going while the
        // overlay is examined.
        const DownloadCandidates planned = candidates(
            { Package { 30 + legacy * 2, QStringLiteral("LOC_A%1").arg(legacy), "Location", {}, 200, true },
                Package { 31 + legacy * 2, QStringLiteral("LOC_B%1").arg(legacy) } });
        UpdateOrchestratorPage* page
            = go(QStringLiteral("/content_update_new?presetPC=P-1"), planOf(planned));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(reach(Phase::download));
        downloadBloc->add(StartDownloadsEvent(planned, 4));
        ASSERT_TRUE(runUntil([page] { return page->overlay()->isVisible(); }));
        auto* viewer = qobject_cast<TutorialWidgetV2*>(page->overlay()->viewer());
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(runUntil([viewer] { return viewer->view() == TutorialWidgetV2::View::pages; }));
        // Seven tenths of the window, in whole pixels: a height of 800 gives 560.
        EXPECT_EQ(viewer->height(), window.height() * 7 / 10);
        gallery(QStringLiteral("overlay_tutorial%1").arg(legacy ? "_legacy" : ""));

        // Releases the held package so that the run can reach its summary, which then waits for
        // the finish event.
        gate->open();
        ASSERT_TRUE(reach(Phase::summary));
        bloc->add(FinishUpdateOrchestrationEvent());
        ASSERT_TRUE(reach(Phase::completed));
        // The old gate stays open, so the next round needs a new one to hold its first package
        // back.
        gate = std::make_shared<ResponseGate>();
    }
}

} // namespace
} // namespace sonorell::tests
