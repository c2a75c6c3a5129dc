/*
 * Names the entries of the secure store, one constant for each stored text. The named flag methods
 * of PersistentStorage convert their constants from Latin-1 to QString, so new texts should stay
 * ASCII. A changed text no longer finds the value saved under the old one: a flag then falls back
 * to its default, and readInt gives 0.
 */
#pragma once

namespace sonorell::PersistentStorageKeys {

// Every key the program keeps in the secure store; the texts are what the store holds.
inline constexpr const char* devMenu = "devMenu";
inline constexpr const char* devUseAlternativeFormula8 = "devUseAlternativeFormula8";
inline constexpr const char* devForceStandardLayout = "devForceStandardLayout";
inline constexpr const char* devShowCompactSliders = "devShowCompactSliders";
// Reads as true when missing, unlike the flags above.
inline constexpr const char* devEnablePulsatingPlayButton = "devEnablePulsatingPlayButton";
inline constexpr const char* devPreferPrivateAssets = "devPreferPrivateAssets";
inline constexpr const char* useOldColorPalette = "useOldColorPalette";
inline constexpr const char* sceneBlurEnabled = "sceneBlurEnabled";
inline constexpr const char* autoContentUpdateCheckEnabled = "autoContentUpdateCheckEnabled";
inline constexpr const char* resourceReload = "resourceReload";
inline constexpr const char* appUtilStartCount = "appUtilStartCount";
// Needs the 64 bits of readInt: a signed 32-bit count of milliseconds ends at 2,147,483,647, which
// is about 24.8 days.
inline constexpr const char* appUtilStartDateTime = "appUtilStartDateTime";
inline constexpr const char* appUtilUsedMinutes = "appUtilUsedMinutes";
inline constexpr const char* bannerStaging = "bannerStaging";
inline constexpr const char* bannerNewsFlashVersion = "bannerNewsFlashVersion";
inline constexpr const char* bannerWindowsInfoVersion = "bannerWindowsInfoVersion";
inline constexpr const char* demoModeCubitState = "demoModeCubitState";
inline constexpr const char* preDemoUserCubitUserId = "preDemoUserCubitUserId";
inline constexpr const char* preDemoUserCubitUserEmail = "preDemoUserCubitUserEmail";
inline constexpr const char* preDemoUserCubitUserPassword = "preDemoUserCubitUserPassword";
inline constexpr const char* preDemoUserCubitUserIsAnon = "preDemoUserCubitUserIsAnon";
// The database key of this installation, generated on first run when the deployment gives none.
inline constexpr const char* databaseKey = "databaseKey";

} // namespace sonorell::PersistentStorageKeys
