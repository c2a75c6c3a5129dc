/*
 * Loads the launcher icon into a static member shared by the whole process, then awaits the
 * certificate step for the configured host. The icon comes first, so a missing icon ends the start
 * before that step.
 */
#include "core/startup/miscellaneous_startup.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/asset_resources.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

#include <QFile>

namespace sonorell {

QByteArray MiscellaneousStartup::launcherIcon;

MiscellaneousStartup::MiscellaneousStartup(QString certificateHost)
    : m_certificateHost(std::move(certificateHost))
{
}

QCoro::Task<void> MiscellaneousStartup::start()
{
    Logger().info(LogModule::startup, QStringLiteral("Misc startup begin"));
    loadLauncherIcon();

    Logger().info(LogModule::startup, QStringLiteral("Try the HTTP certificate fix "));
    co_await Util::tryHttpCertificateFix(m_certificateHost);
    Logger().info(LogModule::startup, QStringLiteral("Misc startup end"));
}

void MiscellaneousStartup::loadLauncherIcon()
{
    // The icon is read from the application's resources, so they have to be set up before the file
    // is opened.
    initAssetResources();
    QFile icon(QString::fromLatin1(kLauncherIconPath));
    if (!icon.open(QIODevice::ReadOnly)) {
        throw SRException(QStringLiteral("Unable to load asset: assets/images/ic_launcher.png"));
    }
    launcherIcon = icon.readAll();
}

} // namespace sonorell
