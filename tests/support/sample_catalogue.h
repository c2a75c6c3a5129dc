#pragma once

#include "support/app_harness.h"

#include <QList>
#include <QString>

namespace sonorell::tests {

// The content a person finds in the sample profile and the program's end-to-end tests install:
// the universe "Sea" with two presets ("Harbour" on the locations "Forest" and "Cave" with the
// global ambiences "Rain" and "Wind" and the sounds "Sword", "Door" and "Thunder"; "Watch" on
// "Cave" with "Rain" and "Thunder"), the two locations, one music ("Victory") and the music map
// that gives it to every location and situation, and the win and lose music that both presets name
// as their specials for combat, as the back end delivers them.
struct SampleCatalogue {
    static constexpr const char* kUniverse = "Sea";
    static constexpr const char* kHarbour = "Harbour";
    static constexpr const char* kWatch = "Watch";
    static constexpr const char* kHarbourCode = "PRE-HARBOUR";
    static constexpr const char* kWatchCode = "PRE-WATCH";
    static constexpr const char* kRainCode = "GLB-RAIN";
    static constexpr const char* kWindCode = "GLB-WIND";
    static constexpr const char* kSwordCode = "SND-SWORD";
    static constexpr const char* kDoorCode = "SND-DOOR";
    static constexpr const char* kThunderCode = "SND-THUNDER";
    // The presets' win and lose music, the codes of the default specials
    // (ConstantsGlobal::defaultSpecial).
    static constexpr const char* kWinMusicCode = "XLNV02-A1";
    static constexpr const char* kLoseMusicCode = "RWKC05-A1";

    static QList<AppHarness::HostedPackage> packages();
};

} // namespace sonorell::tests
