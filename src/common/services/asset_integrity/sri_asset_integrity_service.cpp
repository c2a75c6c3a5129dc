/*
 * Turns a check state into its enumerator name, spelled as in the code, for use in messages.
 */
#include "common/services/asset_integrity/sri_asset_integrity_service.h"

namespace sonorell {

QString asString(SRIHealthCheckResultState state)
{
    switch (state) {
    case SRIHealthCheckResultState::passed:
        return QStringLiteral("passed");
    case SRIHealthCheckResultState::passedWithWarning:
        return QStringLiteral("passedWithWarning");
    case SRIHealthCheckResultState::failed:
        return QStringLiteral("failed");
    case SRIHealthCheckResultState::exceptionOccuredButCheckPassed:
        return QStringLiteral("exceptionOccuredButCheckPassed");
    case SRIHealthCheckResultState::exceptionOccuredAndCheckFailed:
        return QStringLiteral("exceptionOccuredAndCheckFailed");
    case SRIHealthCheckResultState::unknown:
        return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumerators, such as a cast integer, which gives an
    // empty string. Without a default case, compilers can warn about an enumerator that has no
    // case.
    return {};
}

} // namespace sonorell
