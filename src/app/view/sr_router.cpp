#include "app/view/sr_router.h"

#include "common/exception_handling/exception_handler.h"
#include "common/services/download/asset_sync_plan_result.h"
#include "core/global_data/intent_data.h"
#include "routes/content_update/update_orchestrator_page.h"
#include "routes/demo_mode/demo_mode_page.h"
#include "routes/home/home_page.h"
#include "routes/shared_preset/shared_preset_page.h"
#include "common/widgets/dialogs/snack_bar_messenger.h"
#include "routes/splash/secondary_splash_page.h"
#include "app/view/sr_navigator.h"
#include "utils/instance_cache/instance_cache.h"
#include "utils/logger/logger.h"

#include <QVBoxLayout>

#include <utility>

namespace sonorell {

namespace {

QWidget* contentUpdatePage(const RouteLocation& location, std::shared_ptr<const AppScope> scope)
{
    // Only a plan travels to this page; any other object is dropped.
    std::shared_ptr<const AssetSyncPlanResult> plan;
    if (const auto* given = location.extraAs<std::shared_ptr<const AssetSyncPlanResult>>()) {
        plan = *given;
    }
    return new UpdateOrchestratorPage(
        std::move(scope), location.queryParameter(QStringLiteral("presetPC")), plan);
}

} // namespace

SRRouter::SRRouter(std::shared_ptr<const AppScope> scope, IntentData& intent,
    std::optional<QString> platformRoute, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::make_shared<AppScope>(std::move(scope)))
    , m_intent(intent)
    , m_platformRoute(std::move(platformRoute))
    , m_navigator(std::make_shared<SRNavigator>(this))
    , m_messenger(std::make_shared<SnackBarMessenger>(this))
    , m_redirect([&intent](const RouteLocation& location) {
        return RouteRules::sharedPresetRedirect(location, intent);
    })
{
    setObjectName(QStringLiteral("router"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scope->provide<SRNavigator>(m_navigator);
    m_scope->provide<IBackNavigator>(m_navigator);
    m_scope->provide<SnackBarMessenger>(m_messenger);
    registerRoute(QString::fromLatin1(RouteRules::kHome), &HomePage::fromLocation);
    registerRoute(QString::fromLatin1(RouteRules::kSplash), &SecondarySplashPage::fromLocation);
    registerRoute(QString::fromLatin1(RouteRules::kContentUpdate), contentUpdatePage);
    registerRoute(QString::fromLatin1(RouteRules::kSharedPreset), &SharedPresetPage::fromLocation);
    registerRoute(QString::fromLatin1(RouteRules::kDemoMode), &DemoModePage::fromLocation);
    // Queued: the redirect itself clears the intent in the middle of a navigation.
    connect(&m_intent, &IntentData::changed, this, &SRRouter::refresh, Qt::QueuedConnection);
}

std::shared_ptr<SRRouter> SRRouter::create(std::shared_ptr<const AppScope> scope, IntentData& intent,
    std::optional<QString> platformRoute, QWidget* parent)
{
    auto* router = new SRRouter(std::move(scope), intent, std::move(platformRoute), parent);
    // A widget parent that deletes the router anyway (a window closed without disposing it) must
    // not have it deleted twice. The last holder can let go while that deletion runs (a child
    // page's handler holding the navigator), so the deleter reads only a flag of its own, never
    // the router, which is then no longer a router.
    std::shared_ptr<SRRouter> owned(router, [deleted = router->m_deleted](SRRouter* object) {
        if (!*deleted) {
            delete object;
        }
    });
    router->m_scope->provide<SRRouter>(owned);
    router->m_scope->provide<INavigator>(owned);
    return owned;
}

SRRouter::~SRRouter()
{
    *m_deleted = true;
}

void SRRouter::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    disconnect(&m_intent, nullptr, this, nullptr);
    m_navigator->closeRoutes();
    delete m_page;
    for (const QPointer<QWidget>& page : std::exchange(m_retiring, {})) {
        delete page.data();
    }
    hide();
    setParent(nullptr);
    // The scope holds the router: letting go of it leaves the router to the pages' holders.
    m_scope.reset();
}

void SRRouter::registerBuiltIns()
{
    SRInstanceCache::registerBuiltIn<SRRouter>([](const AppScope& scope) { return scope.find<SRRouter>(); });
    SRInstanceCache::registerBuiltIn<SRNavigator>(
        [](const AppScope& scope) { return scope.find<SRNavigator>(); });
    SRInstanceCache::registerBuiltIn<SnackBarMessenger>(
        [](const AppScope& scope) { return scope.find<SnackBarMessenger>(); });
}

void SRRouter::registerRoute(const QString& path, PageFactory factory)
{
    m_routes.insert(path, std::move(factory));
}

void SRRouter::setRedirect(RedirectRule rule)
{
    m_redirect = std::move(rule);
}

void SRRouter::start()
{
    navigate(RouteRules::firstLocation(m_platformRoute));
}

void SRRouter::go(const QString& route)
{
    go(route, std::any());
}

void SRRouter::go(const QString& route, std::any extra)
{
    navigate(RouteLocation::parse(route, std::move(extra)));
}

ModalRoute* SRRouter::push(QWidget* page, std::shared_ptr<const AppScope> openerScope)
{
    return m_navigator->push(page, std::move(openerScope));
}

bool SRRouter::pop(std::optional<QVariant> result)
{
    return m_navigator->pop(std::move(result));
}

void SRRouter::popUntilRoot()
{
    m_navigator->popUntilRoot();
}

void SRRouter::navigate(RouteLocation location)
{
    if (m_disposed) {
        return;
    }
    show(RouteRules::resolve(std::move(location), m_redirect));
}

void SRRouter::refresh()
{
    if (m_disposed || !m_location) {
        return;
    }
    const RouteResolution resolution = RouteRules::resolve(*m_location, m_redirect);
    if (resolution.redirects > 0 || !resolution.location) {
        show(resolution);
    }
}

void SRRouter::show(const RouteResolution& resolution)
{
    if (!resolution.location) {
        showError(resolution.error);
        return;
    }
    const auto route = m_routes.constFind(resolution.location->path());
    if (route == m_routes.constEnd()) {
        showError(QStringLiteral("no routes for location: ") + resolution.location->text());
        return;
    }
    showPage(*resolution.location, *route);
}

void SRRouter::showError(const QString& error)
{
    Logger().warning(LogModule::route, QStringLiteral("Route not found: ") + error);
    const RouteLocation splash(QString::fromLatin1(RouteRules::kSplash));
    showPage(splash, m_routes.value(splash.path(), [](const RouteLocation&, std::shared_ptr<const AppScope>) {
        return new QWidget();
    }));
}

void SRRouter::showPage(const RouteLocation& location, const PageFactory& factory)
{
    m_navigator->closeRoutes();
    // The page that asked for the navigation may still be running: it goes once control is back.
    if (m_page) {
        layout()->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
        m_retiring.removeAll(nullptr);
        m_retiring.append(m_page);
    }
    m_location = location;
    try {
        m_page = factory(location, m_scope);
    } catch (...) {
        // A page that cannot be built is reported like every failed build; the window stays usable.
        SRExceptionHandler::instance().reportError(std::current_exception());
        m_page = new QWidget();
    }
    layout()->addWidget(m_page);
    m_page->show();
    Q_EMIT locationChanged();
}

} // namespace sonorell
