#pragma once

#include "core/i_startup.h"

#include <QByteArray>
#include <QString>

namespace sonorell {

// Loads the launcher icon for the splash and logo displays and tries the HTTP certificate fix.
class MiscellaneousStartup : public IStartup {
public:
    static constexpr const char* kLauncherIconPath = ":/assets/images/ic_launcher.png";

    // `certificateHost` is the host the certificate fix asks (Util::buildCertificateHost in the
    // program); empty, no request is made.
    explicit MiscellaneousStartup(QString certificateHost);

    QCoro::Task<void> start() override;

    // Reads the launcher icon into `launcherIcon`; throws when the asset cannot be read.
    static void loadLauncherIcon();

    // The bytes of the launcher icon image; empty until this component has run.
    static QByteArray launcherIcon;

private:
    QString m_certificateHost;
};

} // namespace sonorell
