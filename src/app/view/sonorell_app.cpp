#include "app/view/sonorell_app.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "common/blocs/download/download_bloc.h"
#include "common/persistence/db.h"
#include "common/services/download/download_manager.h"
#include "common/services/kesa_integration/i_kesa_integration_service.h"
#include "common/utils/quit_preparation.h"
#include "common/widgets/dialogs/terms_prompt.h"
#include "common/widgets/desktop_window/desktop_window.h"
#include "common/widgets/theme/app_theme.h"
#include "common/widgets/version_check/version_check_prompt.h"
#include "app/detach_shutdown.h"
#include "app/root_providers.h"
#include "core/global_data/global_data.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "core/navigation/start_link.h"
#include "features/drawer/view/feedback/feedback_overlay.h"
#include "features/drawer/view/tutorial/tutorial_viewer_factory.h"
#include "platform/command_line_start_link_source.h"
#include "platform/i_start_link_source.h"
#include "app/view/ios_file_intent_listener.h"
#include "app/view/link_surface_watch.h"
#include "core/navigation/received_link_workflow.h"
#include "app/view/sr_router.h"
#include "utils/service_locator/service_locator.h"

#include <QApplication>
#include <QEventLoopLocker>
#include <QLocale>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace sonorell {

namespace {

// The theme is built once and handed to the application once; a later application object (a
// test's next start) finds it there. Qt Widgets has no animated theme change, so the theme's
// 200 ms change animation has nothing to run on.
void applyThemeOnce()
{
    static bool applied = false;
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (applied || application == nullptr) {
        return;
    }
    AppTheme::instance().applyTo(*application);
    applied = true;
}

} // namespace

SonorellApp::SonorellApp(
    std::shared_ptr<const AppScope> above, std::shared_ptr<IStartLinkSource> startLink, QWidget* parent)
    : QWidget(parent)
    , m_roots(std::make_unique<RootProviders>(std::move(above)))
    , m_scope(std::make_shared<AppScope>(m_roots->scope()))
    , m_overlay(new FeedbackOverlay())
{
    setObjectName(QStringLiteral("sonorellApp"));
    applyThemeOnce();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    m_scope->provide<IVersionCheckPrompt>(std::make_shared<VersionCheckPrompt>());
    m_scope->provide<ITermsPrompt>(std::make_shared<TermsPrompt>());
    m_scope->provide<ITutorialViewerFactory>(std::make_shared<TutorialViewerFactory>());
    m_scope->provide<IStartLinkSource>(startLink);
    // Read once here: the first route and the splash page's file link come from the same answer.
    const std::shared_ptr<StartLink> link = StartLink::of(startLink, m_scope->find<ISRSIH>());
    m_scope->provide<StartLink>(link);
    // The same lock the media holder switches, so the soundboard and the media session agree.
    m_scope->provide<IWakeLock>(m_scope->get<AudioServiceBloc>()->wakeLock());
    SRRouter::registerBuiltIns();

    m_router = SRRouter::create(m_scope, GlobalData::instance().intent, link->initialRoute());
    auto* listener = new IOSFileIntentListener(m_router.get());
    m_overlay->setChild(listener);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_overlay);
    if (parent != nullptr) {
        parent->window()->setWindowTitle(QString::fromLatin1(kTitle));
    }
    // Qt reports the last window only while its loop runs, just before it asks to quit.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::lastWindowClosed, this, &SonorellApp::closeDownloadSide);
    }
    // Whatever page is shown: the board is not the only page a person closes the window on.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &SonorellApp::shutDownAudio);
    // The quit buttons leave the loop without closing a window. A later application object puts
    // its own in place; one that is gone leaves nothing to close.
    setQuitPreparation([app = QPointer<SonorellApp>(this)] { return closeDownloadSideBeforeQuit(app); });
    m_router->start();
    // After the start's own first page: what later starts hand over waits behind the start link.
    if (const auto links = m_scope->find<ReceivedLinkWorkflow>()) {
        m_linkWatch = new LinkSurfaceWatch(m_router, links, this);
    }
}

SonorellApp::~SonorellApp()
{
    dispose();
}

SonorellApp* SonorellApp::showInWindow(DesktopWindow& window, std::shared_ptr<ReceivedLinkWorkflow> links)
{
    QWidget* host = window.widget();
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    const std::shared_ptr<AppScope> above = RootProviders::programScope();
    if (links) {
        above->provide(std::move(links));
    }
    auto* application = new SonorellApp(above,
        std::make_shared<CommandLineStartLinkSource>(QCoreApplication::arguments().mid(1)), host);
    column->addWidget(application);
    window.show();
    return application;
}

std::shared_ptr<const AppScope> SonorellApp::rootScope() const
{
    return m_roots ? m_roots->scope() : nullptr;
}

SRRouter* SonorellApp::router() const
{
    return m_router.get();
}

void SonorellApp::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    window()->setWindowTitle(QString::fromLatin1(kTitle));
}

void SonorellApp::closeDownloadSide()
{
    // A program that is ending opens nothing more, though its loop may still run a while.
    delete m_linkWatch;
    const std::shared_ptr<const AppScope> root = rootScope();
    if (!root || !root->isMade<DownloadBloc>()) {
        return;
    }
    const auto manager = root->get<DownloadManager>();
    if (!manager->activeDownloads().isEmpty() && !m_quitLock) {
        // Qt quits once the last window has closed and no lock is held. Queued, so that what the
        // ending transfers hand to the loop (their replies' deletion) runs before the quit.
        m_quitLock = std::make_unique<QEventLoopLocker>();
        connect(
            manager.get(), &DownloadManager::downloadsEnded, this,
            [this] {
                m_quitLock.reset();
                Q_EMIT downloadSideClosed();
            },
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    root->get<DownloadBloc>()->close();
}

QCoro::Task<void> SonorellApp::closeDownloadSideBeforeQuit(QPointer<SonorellApp> app)
{
    if (!app) {
        co_return;
    }
    app->closeDownloadSide();
    // Let go on a queued call, so never before this await.
    if (app->m_quitLock) {
        co_await qCoro(app.data(), &SonorellApp::downloadSideClosed);
    }
}

void SonorellApp::shutDownAudio()
{
    // Quitting may be reported more than once; a disposed application has nothing left to stop.
    const std::shared_ptr<const AppScope> root = rootScope();
    if (m_audioShutDown || !root) {
        return;
    }
    m_audioShutDown = true;
    runDetachShutdown(root->find<AudioServiceBloc>().get());
}

void SonorellApp::dispose()
{
    if (!m_roots) {
        return;
    }
    // No link opens on a page that goes.
    delete m_linkWatch;
    // The pages and their own holders first: they look up the application's objects.
    if (m_router) {
        m_router->dispose();
        m_router.reset();
    }
    m_scope.reset();
    m_roots->dispose();
    m_roots.reset();
    ServiceLocator& locator = ServiceLocator::instance();
    if (locator.isRegistered<IKesaIntegrationService>()) {
        const auto engine = locator.get<IKesaIntegrationService>();
        if (engine->loaded()) {
            engine->unload();
        }
    }
    // Nothing is left to write: the holders that save on closing have closed.
    if (locator.isRegistered<Db>()) {
        locator.get<Db>()->close();
    }
}

} // namespace sonorell
