#pragma once

namespace sonorell {

// Process-wide switches: set at start-up from the secure store and changed only by the
// settings screens, all on the UI event loop.
struct AppSwitches {
    bool useAlternativeFormula8 = false;
    bool forceStandardLayout = false;
    bool showCompactSliders = false;
    bool enablePulsatingPlayButton = false;
    bool preferPrivateAssets = false;
    bool useOldColorPalette = false;
};

AppSwitches& appSwitches();

} // namespace sonorell
