/*
 * Gives each install outcome its display text and decides which outcomes count as success; unknown
 * counts as none.
 */
#include "common/services/content_install_service/install_result.h"

namespace sonorell {

QString displayText(InstallResult result)
{
    switch (result) {
    case InstallResult::unknown:
        return QStringLiteral("Unknown");
    case InstallResult::installed:
        return QStringLiteral("Installed");
    case InstallResult::repaired:
        return QStringLiteral("Repaired");
    case InstallResult::failed:
        return QStringLiteral("Failed");
    case InstallResult::internalError:
        return QStringLiteral("Internal error");
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // about an unhandled one.
    return {};
}

bool isSuccess(InstallResult result)
{
    return result == InstallResult::installed || result == InstallResult::repaired;
}

} // namespace sonorell
