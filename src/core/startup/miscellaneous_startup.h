#pragma once

#include "core/i_startup.h"

#include <QByteArray>

namespace sonorell {

// Loads the launcher icon for the splash and logo displays and tries the HTTP certificate fix.
class MiscellaneousStartup : public IStartup {
public:
    static constexpr const char* kLauncherIconPath = ":/assets/images/ic_launcher.png";

    QCoro::Task<void> start() override;

    // Reads the launcher icon into `launcherIcon`; throws when the asset cannot be read.
    static void loadLauncherIcon();

    // The bytes of the launcher icon image; empty until this component has run.
    static QByteArray launcherIcon;
};

} // namespace sonorell
