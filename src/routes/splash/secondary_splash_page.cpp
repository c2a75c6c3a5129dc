/*
 * Holds the start screen while several strands of work run side by side, and decides which page
 * follows. The constructor starts the terms and version checks and the win/lose migration; the
 * start link, an enabled demo mode and the default configuration follow after the first frame.
 * updateStates and resolve work through the failed checks in rounds, and the user is initiated
 * either there or by demo mode. The user's state then leads home, to the sign-in form or to a
 * failed start. m_navigatedToUpdate, m_sharedPresetOpened and m_userInitiated are shared by the
 * strands, so that one arriving late can stand back.
 */
#include "routes/splash/secondary_splash_page.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/orrin_environment/orrin_environment_cubit.h"
#include "common/blocs/startup/startup_cubit.h"
#include "common/blocs/user/user_bloc.h"
#include "common/constants/main_colors.h"
#include "common/data_providers/build_info_provider/build_info_provider.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/exception_handling/exceptions/http_exceptions.h"
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "common/repositories/configuration/i_configuration_repository.h"
#include "common/repositories/preset/i_preset_metadata_repository.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/utils/http/i_http_client.h"
#include "common/utils/task_utils.h"
#include "common/widgets/after_first_frame.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "common/widgets/dialogs/terms_prompt.h"
#include "common/widgets/version_check/version_check_prompt.h"
#include "core/global_data/global_data.h"
#include "core/main.h"
#include "core/navigation/demo_content_update.h"
#include "core/navigation/i_navigator.h"
#include "core/navigation/route_rules.h"
#include "core/navigation/start_link.h"
#include "core/startup/miscellaneous_startup.h"
#include "core/startup/startup_check/sr_startup_check_tos.h"
#include "core/startup/startup_check/sr_startup_check_version.h"
#include "features/drawer/view/account/account_screen.h"
#include "platform/i_start_link_source.h"
#include "routes/splash/splash_title.h"
#include "utils/bloc/completion.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/logger/logger.h"
#include "utils/time/delay.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kIconSize = 192;

void trace(const QString& text)
{
    Logger().at(SecondarySplashPage::kTypeName).level(Level::trace).log(text);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The migrations run once per app version: the marker holds the version they last ran for.
bool migrationDue()
{
    return Preferences::instance().isDefaultConfigUpdated() != BuildInfoProvider::appVersion();
}

// The fallback is a callable, so its object is made only when the scope has none.
template <typename T, typename Fallback> std::shared_ptr<T> foundOr(const AppScope& scope, Fallback fallback)
{
    if (std::shared_ptr<T> found = scope.find<T>()) {
        return found;
    }
    return fallback();
}

// The check's pauses and its time limit run on the program's timers.
std::shared_ptr<SRStartupCheckVersion> makeVersionChecker(const AppScope& scope)
{
    const std::shared_ptr<OrrinEnvironmentCubit> environment = scope.get<OrrinEnvironmentCubit>();
    const std::shared_ptr<ITimeoutScheduler> timers = scope.get<ITimeoutScheduler>();
    return std::make_shared<SRStartupCheckVersion>(
        environment->dataProvider(), scope.get<ISRSIH>(), scope.get<IHttpClient>(),
        foundOr<IVersionCheckPrompt>(scope, [] { return std::make_shared<VersionCheckPrompt>(); }),
        &BuildInfoProvider::appVersion, Util::hasInternetConnection,
        [timers](std::chrono::milliseconds length) { return delay(*timers, length); }, timers);
}

} // namespace

// What winLoseCheck tells configCheck. `done` says that the step has ended, well or not, and
// `succeeded` says which. It is shared, so a migration still running can report its end after the
// page is gone.
struct SecondarySplashPage::MigrationStep {
    Completion done;
    bool succeeded = false;
};

// The members are looked up through m_scope, which takes over `scope` before they are initialised.
// Everything from the scope is held by shared pointer, so coroutines can take copies that outlast
// the page.
SecondarySplashPage::SecondarySplashPage(
    std::shared_ptr<const AppScope> scope, QByteArray launcherIcon, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_demoMode(m_scope->get<DemoModeBloc>())
    , m_user(m_scope->get<UserBloc>())
    , m_startup(m_scope->get<StartupCubit>())
    , m_navigator(m_scope->get<INavigator>())
    , m_presets(m_scope->get<IPresetMetadataRepository>())
    , m_configuration(m_scope->get<IConfigurationRepository>())
    , m_startLink(foundOr<StartLink>(*m_scope,
          [this] { return StartLink::of(m_scope->find<IStartLinkSource>(), m_scope->find<ISRSIH>()); }))
    , m_intent(GlobalData::instance().intent)
    , m_tosChecker(std::make_shared<SRStartupCheckTOS>(
          foundOr<ITermsPrompt>(*m_scope, [] { return std::make_shared<TermsPrompt>(); })))
    , m_winLose(std::make_shared<MigrationStep>())
{
    setObjectName(QStringLiteral("splash_page"));
    trace(QStringLiteral("created"));
    // Must exist before startUpCheck is called: that coroutine runs at once up to its first wait
    // and copies this pointer at its start.
    m_versionChecker = makeVersionChecker(*m_scope);
    startDetached(startUpCheck());
    startDetached(winLoseCheck());
    sonorell::runAfterFirstFrame(this, [this] { afterFirstFrame(); });
    trace(QStringLiteral("dependency changed"));
    startDetached(m_startup->checkDatabaseIsEmpty());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    column->addWidget(buildAnimatedIcon(launcherIcon), 0, Qt::AlignHCenter);
    column->addStretch(1);

    bindState<DemoModeBloc>(*this, *m_demoMode, [this](const DemoModeStates& state) {
        if (const auto* enabled = std::get_if<DemoEnabled>(&state)) {
            // handleDemoIfReady tests and sets the same flag, so the update page is opened once,
            // whichever of the two sees the enabled demo first.
            if (!m_navigatedToUpdate) {
                m_navigatedToUpdate = true;
                navigateToUpdate(enabled->syncPlan);
            }
            // Reached for each enabled state; initiateUser itself lets only the first call
            // through.
            initiateUser();
        }
        // A resolution that met the demo state still unknown goes on once it is known.
        if (m_resolveAwaitsDemo && !std::holds_alternative<DemoInitial>(state)) {
            m_resolveAwaitsDemo = false;
            startDetached(resolve());
        }
    });
    // A demo state that failed to load never comes: the start ends saying why rather than wait.
    m_demoMode->onLoadFailure(this, [this](std::exception_ptr failure) {
        // Queued, so the failure is handled from the event loop and not inside the bloc's own
        // call. With the page as context object, the call is dropped if the page is deleted first.
        // The captured exception_ptr keeps the exception alive until then.
        QMetaObject::invokeMethod(
            this, [this, failure] { endAwaitingDemo(failure); }, Qt::QueuedConnection);
    });
    bindState<UserBloc>(*this, *m_user, [this](const UserStates& state) {
        // Once the update page or a shared preset has been opened, the user's state no longer
        // leads anywhere else.
        if (m_navigatedToUpdate || m_sharedPresetOpened) {
            return;
        }
        if (const auto* reLogin = std::get_if<UserReLoginState>(&state)) {
            Logger().info(LogModule::startup, QStringLiteral("Re-login required"));
            if (reLogin->refusal) {
                // The back end refuses the account itself, so signing in here may never succeed:
                // the installed content stays in reach, and Account with it.
                goHome(true);
            } else {
                showReLoginForm();
            }
        } else if (const auto* failed = std::get_if<UserInitialError>(&state)) {
            // Being offline does not stop the start: the home page opens all the same. Other
            // errors end it.
            if (isNetworkException(failed->error)) {
                goHome(false);
            } else {
                // Nothing else would ever leave this page: the start ends saying why.
                Main::endFailedStart(failed->error);
            }
        } else if (std::holds_alternative<UserLoggedInState>(state)) {
            goHome(false);
        }
    });
}

SecondarySplashPage::~SecondarySplashPage() = default;

QWidget* SecondarySplashPage::fromLocation(const RouteLocation&, std::shared_ptr<const AppScope> scope)
{
    return new SecondarySplashPage(std::move(scope), MiscellaneousStartup::launcherIcon);
}

QWidget* SecondarySplashPage::buildAnimatedIcon(const QByteArray& launcherIcon)
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_icon = new QLabel(box);
    m_icon->setObjectName(QStringLiteral("splash_icon"));
    m_icon->setFixedSize(kIconSize, kIconSize);
    // Empty or unreadable bytes give a null image. The label then stays without a picture but
    // keeps its fixed size, so the title below does not move.
    const QImage image = QImage::fromData(launcherIcon);
    if (!image.isNull()) {
        // The picture is scaled in device pixels: at a ratio of 1.5 it is fitted into 288 by 288
        // of them and, marked with that ratio, takes up at most 192 by 192 in the layout.
        const qreal ratio = devicePixelRatioF();
        QPixmap pixmap = QPixmap::fromImage(
            image.scaled(QSize(kIconSize, kIconSize) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        m_icon->setPixmap(pixmap);
        m_icon->setAlignment(Qt::AlignCenter);
    }
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_title = new SplashTitle(QString::fromLatin1(kProductName), box);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    return box;
}

void SecondarySplashPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), MainColors::dark);
}

void SecondarySplashPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Stays true from the first showing on; isMounted needs it to tell a page not yet shown from
    // one that has been hidden.
    m_shown = true;
}

// Tells whether the page may still act. Before its first showing the answer is true, while it is
// shown it is true as well, and once hidden after that it is false.
bool SecondarySplashPage::isMounted() const
{
    // The router hides a page it replaces before it deletes it. Checks that answer at once do so
    // before the page is first shown; it counts as mounted then.
    return !m_shown || !isHidden();
}

// Runs the win/lose migration if it is due and reports its end through `step`. The local copies
// keep the step and the repository alive when the page goes during the wait.
QCoro::Task<void> SecondarySplashPage::winLoseCheck()
{
    const std::shared_ptr<MigrationStep> step = m_winLose;
    const std::shared_ptr<IPresetMetadataRepository> presets = m_presets;
    try {
        if (migrationDue()) {
            Logger().info(LogModule::startup, QStringLiteral("Updating presets without winLose definition"));
            co_await presets->migrateWinLoseMusic();
        }
        // Also set when no migration was due: having nothing to do counts as success.
        step->succeeded = true;
    } catch (...) {
        // A failed migration has to finish the step too, or configCheck would wait for ever.
        // `succeeded` stays false, which keeps the version marker unwritten.
        step->done.finish();
        throw;
    }
    step->done.finish();
}

QCoro::Task<void> SecondarySplashPage::configCheck()
{
    // The marker is written once, after both migrations: written earlier, it would keep the
    // default configuration of a new version from ever being applied.
    const std::shared_ptr<MigrationStep> step = m_winLose;
    const std::shared_ptr<IConfigurationRepository> configuration = m_configuration;
    // The default configuration is handled only when the win/lose migration has ended, and it is
    // applied even if that one failed.
    co_await step->done.wait();
    if (!migrationDue()) {
        co_return;
    }
    Logger().info(LogModule::config, QStringLiteral("Updating default config"));
    co_await configuration->applyConfigDefaultConfigIfAllowed();
    // A failed win/lose migration runs again at the next start, and so does this one.
    if (step->succeeded) {
        co_await Preferences::instance().setDefaultConfigUpdated();
    }
}

// Asks for the terms first and the version second. A failed terms check does not skip the version
// check: both results are recorded before updateStates judges them together.
QCoro::Task<void> SecondarySplashPage::startUpCheck()
{
    // The checks are held here: the page may be gone when they answer.
    const QPointer<SecondarySplashPage> self(this);
    const std::shared_ptr<SRStartupCheckTOS> terms = m_tosChecker;
    const std::shared_ptr<SRStartupCheckVersion> version = m_versionChecker;
    const bool termsOk = co_await terms->startupCheck();
    if (!self) {
        co_return;
    }
    m_termsOk = termsOk;
    const bool versionOk = co_await version->startupCheck();
    if (!self) {
        co_return;
    }
    m_versionOk = versionOk;
    updateStates();
}

// Works out whether checks are still pending and starts a round of resolve after a frame. resolve
// calls back here after each check it settles, so the two form a loop. With both checks failed,
// the first round settles the version, the second the terms, and the third goes on to the user.
void SecondarySplashPage::updateStates()
{
    if (!isMounted()) {
        return;
    }
    m_checksPending = !(m_termsOk && m_versionOk);
    trace(QStringLiteral("update states pending checks:") + boolText(m_checksPending));
    update();
    sonorell::runAfterFirstFrame(this, [this] {
        // Tested again, as the router may have replaced the page between the call and the frame.
        if (isMounted()) {
            startDetached(resolve());
        }
    });
}

// Deals with the first thing outstanding and returns, in the order version, terms, demo state,
// user. A check that is settled starts a new round through updateStates; one that is not starts
// none.
QCoro::Task<void> SecondarySplashPage::resolve()
{
    trace(QStringLiteral("resolve"));
    const QPointer<SecondarySplashPage> self(this);
    const std::shared_ptr<SRStartupCheckTOS> terms = m_tosChecker;
    const std::shared_ptr<SRStartupCheckVersion> version = m_versionChecker;
    if (!m_versionOk) {
        const bool resolved = co_await version->startUpResolve(this);
        // A refusal has ended the program: nothing to evaluate again.
        if (self && resolved) {
            m_versionOk = true;
            updateStates();
        }
        co_return;
    }
    if (!m_termsOk) {
        const bool resolved = co_await terms->startUpResolve(this);
        if (self && resolved) {
            m_termsOk = true;
            updateStates();
        }
        co_return;
    }
    // Demo mode or an earlier round may have got here first. If the update page is open or the
    // user already initiated, nothing is left for this round.
    if (m_checksPending || m_navigatedToUpdate || m_userInitiated) {
        co_return;
    }
    const DemoModeStates& demo = m_demoMode->state();
    if (std::holds_alternative<DemoInitial>(demo)) {
        // Set before the failure is looked at, because endAwaitingDemo returns at once while the
        // flag is false. The load may have failed before this round, when the queued handler found
        // nothing waiting; loadFailure catches that case.
        m_resolveAwaitsDemo = true;
        if (const std::exception_ptr failure = m_demoMode->loadFailure()) {
            endAwaitingDemo(failure);
        }
        co_return;
    }
    // With demo mode enabled the user is initiated where the update page is opened, in the state
    // binding or in handleDemoIfReady.
    if (!std::holds_alternative<DemoEnabled>(demo)) {
        initiateUser();
    }
}

// Acts only while a resolution is waiting, so a failure that arrives both from the queued handler
// and from resolve is handled once. Clearing the flag also keeps a later demo state from starting
// resolve again.
void SecondarySplashPage::endAwaitingDemo(const std::exception_ptr& failure)
{
    if (!m_resolveAwaitsDemo) {
        return;
    }
    m_resolveAwaitsDemo = false;
    if (!isNetworkException(failure) && !isErrorAnswer(failure)) {
        Main::endFailedStart(failure);
        return;
    }
    // The back end could not be reached or refused the demo's plan: the start goes on with what
    // is installed, as without demo mode, which the next start tries to resume again.
    Logger().warning(
        LogModule::startup, QStringLiteral("Demo mode could not be resumed: ") + errorText(failure));
    // Read by goHome, which adds the matching line to its notice.
    m_demoNotResumed = true;
    initiateUser();
}

// Both notices may be due at once; they then share one bar as two lines, the demo one first. The
// bar is put up before navigating, while this page is still in its window.
void SecondarySplashPage::goHome(bool signInAgain)
{
    QStringList notice;
    if (m_demoNotResumed) {
        notice << QString::fromLatin1(kDemoNotResumedNotice);
    }
    if (signInAgain) {
        notice << QString::fromLatin1(kReLoginTitle);
    }
    if (!notice.isEmpty()) {
        // Over the window, which keeps it on the home page; at the top, clear of an update run's
        // question at the bottom.
        SnackBar::showMessage(this, notice.join(QLatin1Char('\n')), *m_scope->get<ITimeoutScheduler>(),
            kNoticeDuration, SnackBar::Edge::top);
    }
    m_navigator->go(QString::fromLatin1(RouteRules::kHome));
}

// Several paths lead here: the demo binding, handleDemoIfReady, resolve and endAwaitingDemo. The
// flag is never cleared, so UserInitiated is sent at most once per page.
void SecondarySplashPage::initiateUser()
{
    if (m_userInitiated) {
        return;
    }
    m_userInitiated = true;
    m_user->add(UserInitiated());
}

void SecondarySplashPage::afterFirstFrame()
{
    if (isMounted()) {
        startDetached(firstFrameSteps());
    }
}

QCoro::Task<void> SecondarySplashPage::firstFrameSteps()
{
    const QPointer<SecondarySplashPage> self(this);
    co_await handleInitialLink();
    if (!self) {
        co_return;
    }
    handleDemoIfReady();
    // Put last, so its wait for the win/lose migration holds up neither the link nor the demo.
    co_await configCheck();
}

// Picks up a demo mode that is already enabled at this point; later changes come through the state
// binding. It stands back when a shared preset has been opened.
void SecondarySplashPage::handleDemoIfReady()
{
    if (m_sharedPresetOpened) {
        return;
    }
    const auto* enabled = std::get_if<DemoEnabled>(&m_demoMode->state());
    if (enabled == nullptr || m_navigatedToUpdate) {
        return;
    }
    m_navigatedToUpdate = true;
    navigateToUpdate(enabled->syncPlan);
    initiateUser();
}

void SecondarySplashPage::navigateToUpdate(std::shared_ptr<const AssetSyncPlanResult> plan)
{
    goToDemoContentUpdate(*m_navigator, std::move(plan));
}

QCoro::Task<void> SecondarySplashPage::handleInitialLink()
{
    if (m_initialLinkHandled) {
        co_return;
    }
    m_initialLinkHandled = true;
    if (const std::optional<QString>& pending = m_intent.initialFileIntent()) {
        // Copied into the callback, which runs after this coroutine and its locals have ended.
        const QString path = *pending;
        sonorell::runAfterFirstFrame(this, [this, path] { handleIosColdStartNavigation(path); });
        update();
        co_return;
    }
    const std::optional<QString> link = m_startLink->startLink();
    if (link
        && (link->startsWith(QLatin1String("content://")) || link->startsWith(QLatin1String("file://")))) {
        const QString text = *link;
        sonorell::runAfterFirstFrame(this, [this, text] { handleAndroidColdStartNavigation(text); });
        update();
    }
}

void SecondarySplashPage::handleAndroidColdStartNavigation(const QString& link)
{
    if (!isMounted()) {
        return;
    }
    Logger().info(LogModule::route, QStringLiteral("Opening shared preset (cold): ") + link);
    openSharedPreset(link);
}

void SecondarySplashPage::handleIosColdStartNavigation(const QString& path)
{
    if (!isMounted()) {
        return;
    }
    Logger().info(LogModule::route, QStringLiteral("Opening shared preset (iOS intent): ") + path);
    openSharedPreset(path);
    // Cleared only after the preset has been opened: a page no longer mounted returns above and
    // leaves the intent pending.
    m_intent.clearInitialFileIntent();
}

void SecondarySplashPage::openSharedPreset(const QString& filePath)
{
    // Set before navigating, so the user binding and handleDemoIfReady already stand back while
    // the route changes.
    m_sharedPresetOpened = true;
    m_navigator->go(RouteLocation::withQuery(
        QString::fromLatin1(RouteRules::kSharedPreset), QStringLiteral("filePath"), filePath)
                        .text());
}

void SecondarySplashPage::showReLoginForm()
{
    startDetached(AccountScreen::open(this, m_scope, false, QString::fromLatin1(kReLoginTitle)));
}

} // namespace sonorell
