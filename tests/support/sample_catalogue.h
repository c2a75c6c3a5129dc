#pragma once

#include "support/app_harness.h"

#include <QList>
#include <QString>

namespace sonorell::tests {

// The content a person finds in the sample profile and the program's end-to-end tests install:
// the universe "Sea" with two presets ("Harbour" on the locations "Forest" and "Cave", "Watch" on
// "Cave"), the two locations, one music ("Victory") and the music map that gives it to every
// location and situation, as the back end delivers them.
struct SampleCatalogue {
    static constexpr const char* kUniverse = "Sea";
    static constexpr const char* kHarbour = "Harbour";
    static constexpr const char* kWatch = "Watch";
    static constexpr const char* kHarbourCode = "PRE-HARBOUR";
    static constexpr const char* kWatchCode = "PRE-WATCH";

    static QList<AppHarness::HostedPackage> packages();
};

} // namespace sonorell::tests
