/*
 * Holds the single set of switches, all off when first requested; callers share it by reference.
 */
#include "common/constants/app_switches.h"

namespace sonorell {

AppSwitches& appSwitches()
{
    static AppSwitches switches;
    return switches;
}

} // namespace sonorell
