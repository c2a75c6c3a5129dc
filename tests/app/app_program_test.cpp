// The application object around the pages: its scopes, window title, locale and routes.
#include "app_program_fixture.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "core/navigation/route_rules.h"
#include "features/drawer/view/feedback/custom_feedback_form.h"
#include "features/drawer/view/feedback/feedback_overlay.h"
#include "routes/content_update/update_orchestrator_page.h"
#include "app/view/ios_file_intent_listener.h"
#include "app/view/sr_navigator.h"
#include "app/view/sr_router.h"
#include "features/drawer/view/tutorial/i_tutorial_viewer_factory.h"
#include "common/services/kesa_integration/i_kesa_integration_service.h"
#include "support/offscreen_render.h"
#include "utils/instance_cache/instance_cache.h"

#include <QLocale>

namespace sonorell::tests {
namespace {

class AppProgramTest : public AppProgramFixture { };

// The tree from the outside in, and what the widget layer adds in its own scope.
TEST_F(AppProgramTest, BuildsTheTreeTitleAndLocaleWhateverTheSystemLanguage)
{
    qputenv("LANG", "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SonorellApp& program = startProgram();

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sonorell"));
    EXPECT_EQ(QLocale().name(), QStringLiteral("en_US"));

    // Overlay, file-intent listener, router.
    FeedbackOverlay& overlay = program.feedbackOverlay();
    EXPECT_EQ(overlay.parentWidget(), &program);
    const auto* listener = qobject_cast<IOSFileIntentListener*>(overlay.child());
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->child(), program.router());
    EXPECT_FALSE(overlay.isOpen()) << "nothing opens the overlay";

    // The root scope was built before the first frame, with its eager holders; the pages' scope
    // adds the navigator, the prompts, the tutorial viewer and the wake lock the media holder got.
    ASSERT_NE(program.rootScope(), nullptr);
    EXPECT_TRUE(program.rootScope()->isMade<AudioServiceBloc>());
    const auto& scope = program.router()->scope();
    EXPECT_EQ(scope->find<INavigator>().get(), static_cast<INavigator*>(program.router()));
    EXPECT_NE(scope->find<ITermsPrompt>(), nullptr);
    EXPECT_NE(scope->find<IVersionCheckPrompt>(), nullptr);
    EXPECT_NE(scope->find<ITutorialViewerFactory>(), nullptr);
    EXPECT_EQ(scope->find<IStartLinkSource>(), startLink);
    ASSERT_NE(scope->find<IWakeLock>(), nullptr);
    EXPECT_EQ(scope->find<IWakeLock>(), harness().get<AudioServiceBloc>()->wakeLock());
    EXPECT_EQ(program.rootScope()->find<INavigator>(), nullptr) << "nothing of the widget layer in the root";
    // The program opens on the splash page, which on a fresh profile moves on by itself.
    EXPECT_TRUE((QStringList { QString::fromLatin1(RouteRules::kSplash), QStringLiteral("/"),
                     QString::fromLatin1(RouteRules::kContentUpdate) })
                    .contains(shownPath()))
        << shownPath().toStdString();
    saveToGallery(window.grab().toImage(), QStringLiteral("app_program_first_frame"));
    qunsetenv("LANG");
}

TEST_F(AppProgramTest, TheContentUpdateLocationOpensTheRealUpdatePageWithItsPreset)
{
    SonorellApp& program = startProgram();
    program.router()->go(QStringLiteral("/content_update_new?presetPC=PRE-HARBOUR"));
    ASSERT_EQ(shownPath(), QLatin1String(RouteRules::kContentUpdate));
    const auto* page = qobject_cast<UpdateOrchestratorPage*>(program.router()->page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->presetPC(), std::optional<QString>(QStringLiteral("PRE-HARBOUR")));
}

// A demo link given at start opens the demo-mode page first.
TEST_F(AppProgramTest, TheStartLinksRouteIsTheFirstLocation)
{
    startLink->route = QStringLiteral("/demo_mode?version=2");
    startProgram();
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kDemoMode));
}

// Closing the window ends the program in order: the pages, the state holders, the engine; no
// report record of the stand-in stays unreleased and nothing is logged as an error.
TEST_F(AppProgramTest, ClosingTheWindowDisposesTheTreeAndLetsTheEngineGo)
{
    startProgram();
    harness().settle();
    const QPointer<QWidget> router = app->router();
    closeProgram();
    EXPECT_TRUE(router.isNull());
    EXPECT_FALSE(ServiceLocator::instance().get<IKesaIntegrationService>()->loaded());
    EXPECT_EQ(harness().unreleasedEngineRecords(), 0);
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.texts().isEmpty()) << errors.texts().join(QLatin1Char('\n')).toStdString();
}

// A page's action that resumes after the application object is gone still holds the router it took
// into its instance cache: the router stays alive and inert until that last holder lets go.
TEST_F(AppProgramTest, ARouterHeldByAnActionOutlivesTheApplicationAndThenGoes)
{
    SonorellApp& program = startProgram();
    harness().settle();
    std::optional<SRInstanceCache> cache
        = SRInstanceCache::fromContext<SRRouter, SRNavigator>(program.router()->scope());
    const QPointer<SRRouter> router = cache->get<SRRouter>().get();
    closeProgram();
    ASSERT_FALSE(router.isNull()) << "the action's router was deleted under it";
    EXPECT_TRUE(router->isDisposed());
    EXPECT_EQ(router->parentWidget(), nullptr);

    cache->get<SRRouter>()->go(QString::fromLatin1(RouteRules::kHome));
    cache->get<SRNavigator>()->closeRoutes();
    EXPECT_EQ(router->page(), nullptr) << "a disposed router builds no page";

    cache.reset();
    EXPECT_TRUE(router.isNull()) << "the last holder's router is let go";
}

} // namespace
} // namespace sonorell::tests
