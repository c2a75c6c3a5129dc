#include "common/widgets/version_check/version_check_prompt.h"

#include "common/widgets/version_check/sr_version_check_screen.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorosignal.h>

namespace sonorell {

QCoro::Task<bool> VersionCheckPrompt::ask(QObject* context, QString currentVersion, QString requiredVersion)
{
    QPointer<SRVersionCheckScreen> screen = new SRVersionCheckScreen(
        std::move(currentVersion), std::move(requiredVersion), qobject_cast<QWidget*>(context));
    screen->open();
    const int result = co_await qCoro(screen.data(), &QDialog::finished);
    if (screen) {
        screen->deleteLater();
    }
    co_return result == QDialog::Accepted;
}

} // namespace sonorell
