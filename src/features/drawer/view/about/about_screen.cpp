/*
 * Builds the About popup with its four buttons and opens the screens and dialogs behind them. The
 * version and licenses buttons each feed a tap counter that tells one tap from two and runs a
 * different action for each; the other two open their document at once. The actions start
 * coroutines detached, since button callbacks cannot await them.
 */
#include "features/drawer/view/about/about_screen.h"

#include "common/blocs/configuration/configuration_bloc.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/terms_dialog.h"
#include "features/drawer/view/about/licenses_screen.h"
#include "features/drawer/view/about/versions_screen.h"
#include "features/drawer/view/account/account_screen.h"
#include "features/drawer/view/advanced/reset_database_dialog.h"
#include "utils/time/timeout_scheduler.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace sonorell {

TapOrDoubleTap::TapOrDoubleTap(
    ITimeoutScheduler& scheduler, std::function<void()> onTap, std::function<void()> onDoubleTap)
    : m_scheduler(scheduler)
    , m_onTap(std::move(onTap))
    , m_onDoubleTap(std::move(onDoubleTap))
{
}

void TapOrDoubleTap::tap()
{
    // A wait still pending means this is the second tap. It is cleared before the callback runs,
    // so a third tap starts a new round and is not taken for another double tap.
    if (m_pending) {
        m_pending.reset();
        m_onDoubleTap();
        return;
    }
    // The single-tap action has to wait this long, as only then is it certain that no second tap
    // follows. With an interval of 400 ms, taps at 0 and 300 ms run the double-tap action at 300,
    // while a lone tap at 0 acts at 400.
    const std::chrono::milliseconds interval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    m_pending = m_scheduler.schedule(interval, [this] {
        m_pending.reset();
        m_onTap();
    });
}

namespace {

ITimeoutScheduler& schedulerOf(const std::shared_ptr<ITimeoutScheduler>& timeouts)
{
    return timeouts ? *timeouts : defaultTimeoutScheduler();
}

} // namespace

// Both tap members take their scheduler from m_timeouts, and members are initialised in the order
// the class declares them, so m_scope, m_timeouts and the tap members must be declared in that
// order. Keeping the shared pointer in m_timeouts also keeps a scheduler found in the scope alive
// while the tap members refer to it. Without one, the default scheduler is used.
AboutScreen::AboutScreen(
    std::shared_ptr<const AppScope> scope, std::shared_ptr<ConfigurationBloc> configuration, QWidget* parent)
    : PopupDialogLayout(new DialogTitle(QStringLiteral("About"), QStringLiteral("menu_about_close_key")), {},
        kDefaultMargins, parent)
    , m_scope(std::move(scope))
    , m_configuration(std::move(configuration))
    , m_timeouts(m_scope ? m_scope->find<ITimeoutScheduler>() : nullptr)
    , m_versionTaps(
          schedulerOf(m_timeouts), [this] { openVersions(); }, [this] { openLogin(); })
    , m_licensesTaps(
          schedulerOf(m_timeouts), [this] { startDetached(LicensesScreen::open(this, m_scope)); },
          // The same reset as on the advanced screen, also outside developer mode.
          [this] { startDetached(ResetDatabaseDialog::open(this)); })
{
    setObjectName(QStringLiteral("about_screen"));
    auto* version = new RoundTextButton(
        QString::fromLatin1(kVersionKey), QStringLiteral("Version"), [this] { m_versionTaps.tap(); });
    auto* licenses = new RoundTextButton(
        QString::fromLatin1(kLicensesKey), QStringLiteral("Licenses"), [this] { m_licensesTaps.tap(); });
    auto* terms
        = new RoundTextButton(QString::fromLatin1(kTermsKey), QString::fromLatin1(kTermsTitle), [this] {
              startDetached(TermsText::showDocumentDialog(
                  this, TermsText::Document::terms, QString::fromLatin1(kTermsTitle)));
          });
    auto* privacy = new RoundTextButton(QString::fromLatin1(kPrivacyKey), QStringLiteral("Privacy Policy"),
        [this] { startDetached(TermsText::showDocumentDialog(this, TermsText::Document::policy)); });
    addChild(dialogGap(0, 8));
    // The list sets the order on screen. Each button is followed by a gap of 12, and one more
    // after the loop doubles it below the last.
    for (RoundTextButton* button : { version, licenses, terms, privacy }) {
        addChild(centredRow({ button }));
        addChild(dialogGap(0, 12));
    }
    addChild(dialogGap(0, 12));
}

AboutScreen::~AboutScreen() = default;

QCoro::Task<void> AboutScreen::open(
    QWidget* context, std::shared_ptr<const AppScope> scope, std::shared_ptr<ConfigurationBloc> configuration)
{
    // The scope is copied here because the next line needs it again; the configuration is not used
    // afterwards and is moved. Both are parameters by value, so they live as long as the
    // coroutine.
    auto* screen = new AboutScreen(scope, std::move(configuration));
    auto closed = PopupDialogLayout::open(context, screen, true, scope);
    co_await std::move(closed);
}

void AboutScreen::openVersions()
{
    startDetached(VersionsScreen::open(this, m_configuration));
}

void AboutScreen::openLogin()
{
    // Two events are reported, so this way in counts as a login button press and can still be told
    // apart.
    UsageTracker::instance().report(UsageEvent::SecretLoginEntered);
    UsageTracker::instance().report(UsageEvent::LoginButton);
    startDetached(AccountScreen::open(this, m_scope, true, QStringLiteral("Login")));
}

} // namespace sonorell
