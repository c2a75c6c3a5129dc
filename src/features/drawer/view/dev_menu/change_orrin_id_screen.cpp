#include "features/drawer/view/dev_menu/change_orrin_id_screen.h"

#include "common/data_providers/device_info/device_id_storage.h"
#include "common/utils/task_utils.h"
#include "common/utils/uuid_v1.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/dialogs/snack_bar_messenger.h"
#include "utils/instance_cache/instance_cache.h"
#include "utils/logger/logger.h"

#include <QPointer>
#include <QVBoxLayout>

namespace sonorell {

ChangeOrrinIdScreen::ChangeOrrinIdScreen(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : PageScaffold(
        QStringLiteral("Change Orrin ID"), QStringLiteral("menu_dev_change_orrin_id_close_key"), parent)
    , m_scope(std::move(scope))
    , m_change(new RoundTextButton(QString::fromLatin1(kButtonKey), QStringLiteral("Change Orrin ID"),
          [this] { startDetached(onChangePressed()); }))
{
    setObjectName(QStringLiteral("change_orrin_id_screen"));
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->addStretch(1);
    column->addWidget(centredRow({ m_change }));
    column->addStretch(1);
    setBody(body);
}

QCoro::Task<QString> ChangeOrrinIdScreen::changeOrrinId()
{
    const std::optional<QString> oldId = DeviceIdStorage::deviceId();
    const QString newId = createUuidV1Text();
    DeviceIdStorage::setDeviceId(newId);
    Logger().info(LogModule::general, QStringLiteral("Old ID: ") + oldId.value_or(QStringLiteral("null")));
    Logger().info(LogModule::general, QStringLiteral("New ID: ") + newId);
    co_return newId;
}

QCoro::Task<void> ChangeOrrinIdScreen::onChangePressed()
{
    // Taken before the wait: the messenger outlives this screen, which closes below.
    const std::shared_ptr<SnackBarMessenger> messenger
        = SRInstanceCache::fromContext<SnackBarMessenger>(m_scope).get<SnackBarMessenger>();
    QPointer<ChangeOrrinIdScreen> self(this);
    auto changing = changeOrrinId();
    const QString newId = co_await std::move(changing);
    if (self) {
        PopupDialogLayout::closeRouteOf(self);
    }
    if (messenger) {
        messenger->showSnackBar(QStringLiteral("New device id: ") + newId);
    }
}

QCoro::Task<void> ChangeOrrinIdScreen::open(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    auto* screen = new ChangeOrrinIdScreen(scope);
    screen->setMinimumSize(kMinimumSize);
    auto closed = PopupDialogLayout::open(context, screen, true, scope);
    co_await std::move(closed);
}

} // namespace sonorell
