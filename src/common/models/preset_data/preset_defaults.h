#pragma once

namespace sonorell::PresetDefaults {

// What a preset document without these keys, and a stored preset created without them, get.
inline constexpr int kDefaultLocal = 0;
inline constexpr const char* kSoundPanelName = "Sounds";
inline constexpr const char* kLocsitPanelName = "Locations";
inline constexpr const char* kDefaultSituation = "relaxed";
inline constexpr const char* kDefaultDisplayName = "My Preset";

} // namespace sonorell::PresetDefaults
