/*
 * Shows a full-window list of developer actions and runs the chosen one. Rows pair a label with a
 * function, and the buttons are made from them in order. The asynchronous actions are member
 * coroutines started detached, so the menu can be closed and deleted while one waits; they keep a
 * guarded pointer and local shared pointers, and test the pointer before touching the menu again.
 * Changes that need a restart end in one shared prompt that can close the program. Disabling the
 * menu also closes whatever the opener named through a callback.
 */
#include "features/drawer/view/dev_menu/dev_menu.h"

#include "common/blocs/banner/sr_banner_active_cubit.h"
#include "common/blocs/orrin_environment/orrin_environment_cubit.h"
#include "common/constants/main_colors.h"
#include "common/persistence/db.h"
#include "common/services/asset_integrity/doctor/sri_doctor.h"
#include "common/services/asset_integrity/health_check/sr_health_check_input.h"
#include "common/services/asset_integrity/health_check/sri_health_check_manager.h"
#include "common/services/asset_integrity/health_check/sri_health_check_type_results.h"
#include "common/utils/logging/database_dumper.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/link_notice.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "common/widgets/dialogs/snack_bar_messenger.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/modal/modal_layer.h"
#include "core/global_data/global_data.h"
#include "features/drawer/blocs/dev_menu/delete_private_assets_workflow.h"
#include "features/drawer/view/dev_menu/alias_production_code_audit_screen.h"
#include "features/drawer/view/dev_menu/build_screen.h"
#include "features/drawer/view/dev_menu/change_orrin_id_screen.h"
#include "features/drawer/view/dev_menu/db_information_screen.h"
#include "features/drawer/view/dev_menu/dev_screen_frame.h"
#include "features/drawer/view/dev_menu/dev_settings_screen.h"
#include "features/drawer/view/dev_menu/exception_screen.h"
#include "features/drawer/view/dev_menu/play_music_screen.h"
#include "features/drawer/view/dev_menu/private_install_screen.h"
#include "features/drawer/view/dev_menu/sr_internal_values_screen.h"
#include "features/drawer/view/dev_menu/srmap_download.h"
#include "platform/i_url_opener.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/logger/logger.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kBarHeight = 56;
constexpr double kCloseDiscSize = 34;

// Names the environment a tap would switch to, not the current one: while the next environment is
// staging, the text is the prefix followed by "Staging".
QString switchLabel(EnvironmentKey current)
{
    return QString::fromLatin1(DevMenu::kSwitchPrefix)
        + DevMenu::environmentWord(EnvironmentKeyExtension::getNext(current));
}

} // namespace

DevMenu::DevMenu(std::shared_ptr<const AppScope> scope, std::function<void()> closeBelow, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_closeBelow(std::move(closeBelow))
{
    setObjectName(QStringLiteral("dev_menu"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // No title and no shadow; the page's dark colour is the bar's.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("dev_menu_app_bar"));
    bar->setFixedHeight(kBarHeight);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 16, 0);
    QPointer<DevMenu> self(this);
    barRow->addWidget(
        new CircleButton(
            QString::fromLatin1(kCloseButtonKey),
            IconView::image(QStringLiteral(":/assets/images/icon_close_24.png"), Qt::white, QSize(24, 24)),
            [self] {
                if (self) {
                    self->closeMenu();
                }
            },
            kCloseDiscSize),
        0, Qt::AlignVCenter);
    barRow->addStretch(1);
    column->addWidget(bar);

    const std::shared_ptr<OrrinEnvironmentCubit> environment = m_scope->get<OrrinEnvironmentCubit>();
    // Each action runs detached: nothing here catches, so a failure goes to the central handler.
    const auto detached = [self](QCoro::Task<void> (DevMenu::*action)()) {
        return [self, action] {
            if (self) {
                startDetached(((*self).*action)());
            }
        };
    };
    // The same for screens whose static open() takes a widget and the scope. BuildScreen::open()
    // takes no scope and showLog() is no coroutine, so those two rows spell out their own
    // handlers.
    const auto screen = [self](QCoro::Task<void> (*open)(QWidget*, std::shared_ptr<const AppScope>)) {
        return [self, open] {
            if (self) {
                startDetached(open(self, self->m_scope));
            }
        };
    };
    // The order is the order on screen, and the environment row is picked by its index below, so
    // adding or moving a row before it means changing that index.
    const QList<std::pair<QString, std::function<void()>>> rows {
        { QStringLiteral("Build Information"),
            [self] {
                if (self) {
                    startDetached(BuildScreen::open(self));
                }
            } },
        { QStringLiteral("Internal Values"), screen(&SRInternalValuesScreen::open) },
        { QStringLiteral("Settings"), screen(&DevSettingsScreen::open) },
        { QStringLiteral("Show Log"),
            [self] {
                if (self) {
                    self->showLog();
                }
            } },
        { switchLabel(environment->state()), detached(&DevMenu::switchEnvironment) },
        { QStringLiteral("Create new Orrin device-id"), screen(&ChangeOrrinIdScreen::open) },
        { QStringLiteral("Private Install"), screen(&PrivateInstallScreen::open) },
        { QStringLiteral("Delete all private Assets"), detached(&DevMenu::deleteAllPrivateAssets) },
        { QStringLiteral("Realm Database"), screen(&DbInformationScreen::open) },
        { QStringLiteral("Alias Production Code Audit"), screen(&AliasProductionCodeAuditScreen::open) },
        { QStringLiteral("Exception menu"), screen(&ExceptionScreen::open) },
        { QStringLiteral("Play Music"), screen(&PlayMusicScreen::open) },
        { QStringLiteral("Download SRMAP"), detached(&DevMenu::downloadCSV) },
        { QStringLiteral("Dump databases to log"), detached(&DevMenu::dumpDatabases) },
        { QStringLiteral("Reset Banner"), detached(&DevMenu::resetBanner) },
        { QStringLiteral("Perform Integrity Health Check"), detached(&DevMenu::performIntegrityHealthCheck) },
        { QStringLiteral("Disable Developer menu"), detached(&DevMenu::disableDeveloperMenu) },
    };
    QList<QWidget*> controls;
    for (const auto& [label, action] : rows) {
        // m_buttons is empty only on the first pass, so the key goes to the first row alone. The
        // button must therefore be appended after it is made.
        auto* button = new RoundTextButton(
            m_buttons.isEmpty() ? QString::fromLatin1(kBuildInformationKey) : QString(), label, action);
        m_buttons << button;
        controls << button;
    }
    column->addWidget(devButtonColumn(controls), 1);

    // Index 4 is the fifth row, after build information, internal values, settings and the log.
    // at() asserts the range in debug builds.
    RoundTextButton* environmentRow = m_buttons.at(4);
    // Keeps the label right when the environment changes while the menu is open, so it goes on
    // naming the next one.
    bindState<OrrinEnvironmentCubit>(*this, *environment,
        [environmentRow](const EnvironmentKey& key) { environmentRow->setLabel(switchLabel(key)); });
}

DevMenu::~DevMenu() = default;

QCoro::Task<void> DevMenu::open(
    QWidget* context, std::shared_ptr<const AppScope> scope, std::function<void()> closeBelow)
{
    ModalRouteOptions options;
    options.placement = ModalPlacement::fullWindow;
    // The scope is copied into the menu here and moved into the layer in the next statement.
    // Joining the two could hand the menu an emptied pointer, because the order in which arguments
    // are evaluated is not fixed.
    auto* menu = new DevMenu(scope, std::move(closeBelow));
    auto closed = ModalLayer::of(context)->open(menu, options, std::move(scope));
    // Ends when the menu's route closes, so a caller can wait for that.
    co_await std::move(closed);
}

QString DevMenu::environmentWord(EnvironmentKey key)
{
    // Any key other than staging reads as "Production", so a further environment would need its
    // own case here.
    return key == EnvironmentKey::staging ? QStringLiteral("Staging") : QStringLiteral("Production");
}

// Joins the spans into one paragraph. The pre-wrap style keeps the spaces at the edges of spans,
// such as those around the environment's name.
QString DevMenu::spansToHtml(const QList<StyledSpan>& spans)
{
    QString html = QStringLiteral("<p style=\"white-space: pre-wrap;\">");
    for (const StyledSpan& span : spans) {
        // Escaping comes before the line breaks are put in; the other way round, the inserted
        // break tags would be escaped and shown as text.
        const QString text = span.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        // Text of normal weight goes in bare. For the rest the weight is filled in first and the
        // text last, so a percent sign followed by a digit in the text is not taken for a
        // placeholder.
        html += span.weight == QFont::Normal
            ? text
            : QStringLiteral("<span style=\"font-weight:%1;\">%2</span>").arg(span.weight).arg(text);
    }
    return html + QStringLiteral("</p>");
}

RoundTextButton* DevMenu::button(const QString& label) const
{
    // Compares with the labels as they are now. The environment row's label changes with the
    // state, so a lookup needs its current wording; no match gives null.
    for (RoundTextButton* candidate : m_buttons) {
        if (candidate->label() == label) {
            return candidate;
        }
    }
    return nullptr;
}

void DevMenu::closeMenu()
{
    // Outside a modal route there is nothing to close, and the call does nothing.
    if (ModalRoute* route = ModalRoute::of(this)) {
        route->close();
    }
}

void DevMenu::paintEvent(QPaintEvent*)
{
    // The page and its header bar in the dark main colour.
    QPainter(this).fillRect(rect(), MainColors::dark);
}

void DevMenu::showLog()
{
    const UrlOpening opening = m_scope->get<IUrlOpener>()->openCurrentLog();
    SnackBarMessenger messenger(window());
    const LinkNotice notice { QString::fromLatin1(kNoLogViewer), QString::fromLatin1(kLogViewerMayNotOpen) };
    // The notice gets the result of the attempt together with the log's path, written with the
    // platform's own separators.
    notice.show(messenger, opening, QDir::toNativeSeparators(Logger::logPath()));
}

QCoro::Task<void> DevMenu::switchEnvironment()
{
    const std::shared_ptr<OrrinEnvironmentCubit> environment = m_scope->get<OrrinEnvironmentCubit>();
    // Worked out before the switch. Asking for the next environment afterwards would start from
    // the new state and could put the wrong name in the message.
    const EnvironmentKey target = EnvironmentKeyExtension::getNext(environment->state());
    QPointer<DevMenu> self(this);
    co_await environment->select(target);
    // The menu may have been deleted during the wait. The switch has been made by then; only the
    // prompt is left out.
    if (!self) {
        co_return;
    }
    // Made apart from the await: GCC 12 cannot build a braced list inside a co_await.
    QList<StyledSpan> spans;
    spans << StyledSpan { QStringLiteral("Just changed to") }
          << StyledSpan { QLatin1Char(' ') + environmentWord(target) + QLatin1Char(' '), QFont::ExtraBold }
          << StyledSpan { QStringLiteral("Orrin Environment.\n") }
          << StyledSpan { QString::fromLatin1(kRestartNeeded) };
    co_await showRestartDialog(self, spans);
}

QCoro::Task<void> DevMenu::deleteAllPrivateAssets()
{
    // Fetched before the question, while the menu and its scope are certain to be there. After the
    // answer only local values are used, so the deletion does not depend on the menu still being
    // open.
    const std::shared_ptr<DeletePrivateAssetsWorkflow> workflow
        = DeletePrivateAssetsWorkflow::fromContext(*m_scope);
    // Both callbacks share this holder, as they are made before the dialog they have to close. The
    // value they pass while closing is the answer awaited below.
    auto handle = std::make_shared<QPointer<QWidget>>();
    auto* question = AttentionDialog::interrogative(
        QString::fromLatin1(kDeleteQuestion), [handle] { PopupDialogLayout::closeRouteOf(*handle, false); },
        [handle] { PopupDialogLayout::closeRouteOf(*handle, true); });
    question->setObjectName(QStringLiteral("dev_menu_delete_private_question"));
    *handle = question;
    auto asking = PopupDialogLayout::open(this, question);
    const std::optional<QVariant> answer = co_await std::move(asking);
    // Only an explicit yes goes on. A dialog closed without a value counts as no, just like the
    // false from the refusing button.
    if (!answer || !answer->toBool()) {
        co_return;
    }
    co_await workflow->deleteAllPrivateAssets();
}

QCoro::Task<void> DevMenu::downloadCSV()
{
    co_await SRMapDownload::downloadCSV(this, m_scope);
}

QCoro::Task<void> DevMenu::dumpDatabases()
{
    const std::shared_ptr<Db> database = ServiceLocator::instance().get<Db>();
    QPointer<DevMenu> self(this);
    // The dumper is built on a reference. The shared pointer above stays in the coroutine's frame
    // and keeps the database alive until the dump has finished.
    DatabaseDumper dumper(*database);
    co_await dumper.dump();
    if (self) {
        SnackBar::showMessage(self, QString::fromLatin1(kDumped));
    }
}

QCoro::Task<void> DevMenu::resetBanner()
{
    Logger().at(kTypeName).level(Level::trace).log(QStringLiteral("onPress Reset Marketing Banner"));
    const std::shared_ptr<SRBannerActiveCubit> banners = m_scope->get<SRBannerActiveCubit>();
    QPointer<DevMenu> self(this);
    // The prompt comes after the reset has finished, so a restart chosen there does not cut the
    // reset short.
    co_await banners->resetAll();
    if (!self) {
        co_return;
    }
    QList<StyledSpan> spans;
    spans << StyledSpan { QStringLiteral("Marketing Banner settings resetted.\n") }
          << StyledSpan { QString::fromLatin1(kRestartNeeded) };
    co_await showRestartDialog(self, spans);
}

QCoro::Task<void> DevMenu::performIntegrityHealthCheck()
{
    const std::shared_ptr<SRIHealthCheckManager> manager
        = ServiceLocator::instance().get<SRIHealthCheckManager>();
    QPointer<DevMenu> self(this);
    auto checking
        = manager->check(std::make_shared<SRHealthCheckInput>(SRIHealthCheckType::databaseIntegrityCheck));
    const std::shared_ptr<SRIHealthCheckTypeResults> results = co_await std::move(checking);
    QString text;
    // An empty result has its own message, so that having run no checks reads neither as passed
    // nor as failed. The overall result is asked for, and logged, only when there is something to
    // judge.
    if (results->results().isEmpty()) {
        text = QString::fromLatin1(kChecksEmpty);
    } else {
        text = results->logAndGetOverallResult() ? QString::fromLatin1(kChecksPassed)
                                                 : QString::fromLatin1(kChecksFailed);
    }
    // Shown before the doctor gets the results, so the message tells what the check found and not
    // what came of it. Only this step needs the menu.
    if (self) {
        SnackBar::showMessage(self, text);
    }
    const std::shared_ptr<SRIDoctor> doctor = ServiceLocator::instance().get<SRIDoctor>();
    // Runs for empty and passed results as well as failed ones, and also when the menu has gone in
    // the meantime.
    co_await doctor->resolve(results, QString::fromLatin1(kIntegrityCaller));
}

QCoro::Task<void> DevMenu::disableDeveloperMenu()
{
    const std::shared_ptr<PersistentStorage> storage = m_scope->get<PersistentStorage>();
    // The running program's flag changes at once; the stored one follows in the awaited save,
    // which carries the choice over to later starts.
    GlobalData::instance().general.setDevMenuEnabled(false);
    QPointer<DevMenu> self(this);
    co_await storage->saveDevMenuState(false);
    // If the menu has already gone, the callback is not called either, so whatever lies below it
    // stays open.
    if (!self) {
        co_return;
    }
    // Taken first: closing the route deletes the menu later.
    const std::function<void()> closeBelow = m_closeBelow;
    // The menu closes before the layer beneath it. An empty callback means the opener has nothing
    // more to close.
    closeMenu();
    if (closeBelow) {
        closeBelow();
    }
}

// Both parameters are read before the first wait. The spans are a reference to the caller's list,
// which stays alive because the callers await this task.
QCoro::Task<void> DevMenu::showRestartDialog(QWidget* context, const QList<StyledSpan>& spans)
{
    auto handle = std::make_shared<QPointer<QWidget>>();
    auto* message = dialogText(spansToHtml(spans), 14, QFont::Normal, Qt::AlignCenter, Qt::RichText);
    message->setObjectName(QStringLiteral("dev_menu_restart_message"));
    // The first callback only closes the prompt and leaves the program running; the second ends
    // it. The latter captures nothing, so it does not depend on the menu or the prompt.
    auto* prompt = AttentionDialog::shop(
        message, [handle] { PopupDialogLayout::closeRouteOf(*handle); },
        [] { startDetached(Util::killApp()); });
    prompt->setObjectName(QStringLiteral("dev_menu_restart_prompt"));
    *handle = prompt;
    auto closed = PopupDialogLayout::open(context, prompt);
    // Returns when the prompt is closed, without telling the caller how.
    co_await std::move(closed);
}

} // namespace sonorell
