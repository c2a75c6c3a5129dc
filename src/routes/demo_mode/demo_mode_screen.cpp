/*
 * Parses a demo link once, at construction, and shows whether it can start demo mode. A press of
 * the main button is checked against the parse result and the demo-mode holder's state, then
 * starts the sign-in workflow while a busy view replaces the content. The outcome comes back
 * through two state bindings: an enabled demo mode navigates to the content update, a failed
 * sign-in brings the content back and opens the failure dialog. The status text, the developer
 * block and the list of missing parameters all read the parse result, so parsing has to come
 * before the content is built.
 */
#include "routes/demo_mode/demo_mode_screen.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/selection_manager/suspend_service.h"
#include "common/blocs/user/user_bloc.h"
#include "common/constants/main_colors.h"
#include "common/exception_handling/base_exception.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/utils/task_utils.h"
#include "common/utils/uri_handling/sr_demo_mode_parameter_set.h"
#include "common/utils/uri_handling/sr_password_parameter.h"
#include "common/utils/uri_handling/sr_url_parameter_handler.h"
#include "common/utils/util.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "core/navigation/demo_content_update.h"
#include "core/navigation/i_navigator.h"
#include "core/navigation/route_rules.h"
#include "utils/instance_cache/app_scope.h"

#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

namespace {

const QString kHomeRoute = QString::fromLatin1(RouteRules::kHome);

// Plain text, so that values taken from the link are shown as they are and not read as markup.
QLabel* whiteLine(const QString& text, QWidget* parent)
{
    QLabel* label = dialogText(text, 16, QFont::Normal, Qt::AlignCenter, Qt::PlainText, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

DemoModeScreen::DemoModeScreen(std::shared_ptr<const AppScope> scope, QUrl uri, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_uri(std::move(uri))
    , m_user(m_scope->get<UserBloc>())
    , m_demoMode(m_scope->get<DemoModeBloc>())
    , m_navigator(m_scope->get<INavigator>())
    , m_signIn(DemoModeSignInWorkflow::fromContext(*m_scope))
{
    setObjectName(QStringLiteral("demo_mode_screen"));
    m_user->add(UserInitiated());
    const std::shared_ptr<ISRSIH> settings = m_scope->find<ISRSIH>();
    SRUrlParameterHandler handler(settings, std::make_shared<SRDemoModeParameterSetDefault>(settings));
    // Fully encoded, as the demo-mode holder reads the same link.
    m_parseResult = handler.parse(m_uri.toString(QUrl::FullyEncoded));
    m_params = m_parseResult.parameters();

    m_stack = new QStackedLayout(this);
    // The content goes in first: that makes it the stack's current widget, and setBusy finds it
    // again at index 0.
    m_stack->addWidget(buildContent());
    m_busyView = new LoadingIndicator(this, Qt::transparent);
    m_stack->addWidget(m_busyView);

    // Reacts to the enabled state whatever caused it, not just to this screen's own sign-in.
    bindState<DemoModeBloc>(*this, *m_demoMode, [navigator = m_navigator](const DemoModeStates& state) {
        if (const auto* enabled = std::get_if<DemoEnabled>(&state)) {
            goToDemoContentUpdate(*navigator, enabled->syncPlan);
        }
    });
    // Success leaves through the demo-mode listener above; a failure after the page was left
    // shows nothing.
    bindState<DemoModeSignInWorkflow>(*this, *m_signIn, [this](const DemoModeSignInState& state) {
        if (state.phase == DemoModeSignInState::Phase::failed) {
            // Without this m_isBusy would stay true, and handlePressed would ignore later presses
            // if the dialog is closed without confirming.
            setBusy(false);
            startDetached(showDemoModeFailure(describeError(state.error)));
        }
    });
}

DemoModeScreen::~DemoModeScreen() = default;

// The button is built for an invalid link too; pressing it then explains the failure.
QWidget* DemoModeScreen::buildContent()
{
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    m_status
        = dialogText(m_parseResult.isValid ? QStringLiteral("Demo mode enabled")
                                           : QStringLiteral("Demo mode cannot be activated.\nInvalid URL.\n"),
            24, QFont::Normal, Qt::AlignCenter, Qt::PlainText, content);
    m_status->setObjectName(QStringLiteral("demo_mode_status"));
    column->addWidget(m_status);
    column->addSpacing(24);
    m_startButton = new GradientElevatedButton(QString::fromLatin1(kStartButtonKey),
        QStringLiteral("Click to continue."), [this] { handlePressed(); });
    column->addWidget(centredRow({ m_startButton }, content));
    if (Util::isDeveloper() && !m_params.isEmpty()) {
        column->addSpacing(24);
        m_developerBlock = showDevInfos();
        column->addWidget(m_developerBlock);
    }
    column->addStretch(1);
    return content;
}

QWidget* DemoModeScreen::showDevInfos()
{
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("demo_mode_developer_block"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    // In the set's order, which is the link's documented order, rather than sorted by key.
    for (const auto& parameter : m_parseResult.parameterSet->all()) {
        QString value = parameter->value();
        // An empty password is shown as empty rather than masked, so a developer can see that it
        // is missing.
        if (parameter->key() == QLatin1String(SRPasswordParameter::kKey) && !value.isEmpty()) {
            value = Util::obfuscatePassword(value);
        }
        column->addWidget(whiteLine(parameter->key() + QStringLiteral(": ") + value, block));
    }
    QLabel* report = whiteLine(m_parseResult.text, block);
    report->setObjectName(QStringLiteral("demo_mode_report"));
    column->addWidget(report);
    column->addSpacing(50);
    auto* cancel = new RoundTextButton(QString::fromLatin1(kCancelButtonKey),
        QStringLiteral("[Cancel demo mode]"), [navigator = m_navigator] { navigator->go(kHomeRoute); });
    column->addWidget(centredRow({ cancel }, block));
    return block;
}

void DemoModeScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), MainColors::dark);
}

// Flag and visible view change together, so presses are refused just while the busy view is up.
void DemoModeScreen::setBusy(bool busy)
{
    m_isBusy = busy;
    m_stack->setCurrentWidget(busy ? static_cast<QWidget*>(m_busyView) : m_stack->widget(0));
}

// The order of the checks matters: a press during a sign-in does nothing, an invalid link is
// explained before the demo state is looked at, and a running demo mode is reported instead of
// being replaced.
void DemoModeScreen::handlePressed()
{
    if (m_isBusy) {
        return;
    }
    if (!m_parseResult.isValid) {
        startDetached(showDemoModeFailure());
        return;
    }
    if (std::holds_alternative<DemoEnabled>(m_demoMode->state())) {
        startDetached(showAlreadyRunning());
        return;
    }
    // Busy is set before the workflow starts, so that a failure reported within signIn itself is
    // not overwritten by a late setBusy(true). A parameter missing from the map is passed as an
    // empty string.
    setBusy(true);
    m_signIn->signIn(m_uri, m_params.value(QStringLiteral("user")),
        m_params.value(QString::fromLatin1(SRPasswordParameter::kKey)));
}

// Rethrows the stored error to sort it by type, so the pointer must not be null. The first
// matching clause wins: a timeout gets the fixed text, an SRException its own message, and one
// with an empty message falls through to errorText like other errors.
QString DemoModeScreen::describeError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutException&) {
        return QString::fromLatin1(kLoginTimedOut);
    } catch (const SRException& exception) {
        if (!exception.message().isEmpty()) {
            return exception.message();
        }
    } catch (...) {
    }
    return errorText(error);
}

// A required "user" that is not set gives "user (missing)"; an unset optional parameter is not
// listed. Without a parameter set, or when reading it throws, the list is empty even if some keys
// were already gathered, so the dialog can still open.
QStringList DemoModeScreen::collectInvalidParameterKeys() const
{
    QStringList keys;
    try {
        if (!m_parseResult.parameterSet) {
            return {};
        }
        for (const auto& parameter : m_parseResult.parameterSet->all()) {
            if (parameter->required() && !parameter->isSet()) {
                keys << parameter->key() + QStringLiteral(" (missing)");
            }
        }
    } catch (...) {
        return {};
    }
    return keys;
}

// With no reason and no missing keys the text ends in "Invalid URI parameters."; an empty reason
// suppresses that line and leaves the first sentence alone. Missing keys are listed with or
// without a reason.
QCoro::Task<void> DemoModeScreen::showDemoModeFailure(std::optional<QString> reason)
{
    QString message = QStringLiteral("Demo mode cannot be activated.");
    if (reason && !reason->isEmpty()) {
        message += QStringLiteral("\n\n") + *reason;
    }
    const QStringList invalid = collectInvalidParameterKeys();
    if (!invalid.isEmpty()) {
        message += QStringLiteral("\n\nInvalid or missing parameter(s):");
        for (const QString& entry : invalid) {
            message += QStringLiteral("\n• ") + entry;
        }
    } else if (!reason) {
        message += QStringLiteral("\nInvalid URI parameters.");
    }
    // Copied into the coroutine's frame, because the screen may be gone when the dialog is
    // answered; nothing after the wait touches a member.
    const std::shared_ptr<INavigator> navigator = m_navigator;
    const bool confirmed = co_await showOkAlert(this, QStringLiteral("Failure"), message);
    if (confirmed) {
        navigator->go(kHomeRoute);
    }
}

// The new link is not tried and the running demo mode is left as it is.
QCoro::Task<void> DemoModeScreen::showAlreadyRunning()
{
    const std::shared_ptr<INavigator> navigator = m_navigator;
    const bool confirmed = co_await showOkAlert(this, QStringLiteral("Demo Mode Already Running"),
        QStringLiteral("A demo mode is already running. Please exit it before starting another."));
    if (confirmed) {
        navigator->go(kHomeRoute);
    }
}

} // namespace sonorell
