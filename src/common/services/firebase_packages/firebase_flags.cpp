/*
 * Marks authentication, core and storage as enabled and crash reports and analytics as disabled in
 * the shared global data.
 */
#include "common/services/firebase_packages/firebase_flags.h"

#include "core/global_data/global_data.h"

namespace sonorell {

void setFirebaseFlags()
{
    GlobalFirebase& flags = GlobalData::instance().firebase;
    flags.authEnabled = true;
    flags.coreEnabled = true;
    flags.storageEnabled = true;
    flags.crashReportsEnabled = false;
    flags.analyticsEnabled = false;
}

} // namespace sonorell
