/*
 * Copies stored settings into the process-wide state that later code reads. It registers a
 * Preferences object and loads it, reads seven flags from the persistent storage, then passes them
 * to GlobalData, the AppSwitches object and the colour palette, logging each one. No flag is
 * applied until all seven reads have ended, so a read that throws leaves GlobalData, the switches
 * and the palette untouched, though the preferences are registered by then.
 */
#include "core/startup/preferences_startup.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/utils/util.h"
#include "core/global_data/global_data.h"
#include "utils/logger/logger.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "utils/service_locator/service_locator.h"

#include <memory>

namespace sonorell {

namespace {

// The label is decoded as Latin-1 and joined directly to the value, so each caller puts its own
// separator at the end of the text.
void logSwitch(const char* text, bool value)
{
    Logger().info(LogModule::general, QString::fromLatin1(text) + PersistentStorage::boolText(value));
}

} // namespace

QCoro::Task<void> PreferencesStartup::start()
{
    Logger().info(LogModule::startup, QStringLiteral("PreferencesBooster begin"));

    ServiceLocator& locator = ServiceLocator::instance();
    // Registration comes first and load() runs on the object the locator hands back, so the loaded
    // object is the one others look up. ServiceLocatorStartup needs it for the selected
    // environment, so this startup has to finish before that one.
    locator.registerSingleton<Preferences>(std::make_shared<Preferences>());
    co_await locator.get<Preferences>()->load();

    // Started together: only their waiting overlaps, the store's lock runs them one at a time.
    PersistentStorage& storage = PersistentStorage::instance();
    // A QCoro task starts running when it is called, not when it is awaited. Awaiting each call on
    // its own line here would end the overlap.
    QCoro::Task<bool> devMenu = storage.loadDevMenuState();
    QCoro::Task<bool> alternativeFormula8 = storage.loadUseAlternativeFormula8();
    QCoro::Task<bool> forceStandardLayout = storage.loadForceStandardLayout();
    QCoro::Task<bool> showCompactSliders = storage.loadShowCompactSliders();
    QCoro::Task<bool> pulsatingPlayButton = storage.loadEnablePulsatingPlayButton();
    QCoro::Task<bool> preferPrivateAssets = storage.loadPreferPrivateAssets();
    QCoro::Task<bool> oldColorPalette = storage.loadUseOldColorPalette();
    // An exception kept in a task is rethrown at its co_await, which is still ahead of the first
    // assignment below.
    const bool devMenuValue = co_await std::move(devMenu);
    const bool alternativeFormula8Value = co_await std::move(alternativeFormula8);
    const bool forceStandardLayoutValue = co_await std::move(forceStandardLayout);
    const bool showCompactSlidersValue = co_await std::move(showCompactSliders);
    const bool pulsatingPlayButtonValue = co_await std::move(pulsatingPlayButton);
    const bool preferPrivateAssetsValue = co_await std::move(preferPrivateAssets);
    const bool oldColorPaletteValue = co_await std::move(oldColorPalette);

    GlobalData::instance().general.setDevMenuEnabled(devMenuValue);
    // This logs what Util::isDeveloper() reports rather than the loaded flag, so it has to follow
    // the setter.
    logSwitch("DevMode : ", Util::isDeveloper());

    AppSwitches& switches = appSwitches();
    switches.useAlternativeFormula8 = alternativeFormula8Value;
    logSwitch("Formula8 alternative: ", switches.useAlternativeFormula8);
    switches.forceStandardLayout = forceStandardLayoutValue;
    logSwitch("Force standard layout: ", switches.forceStandardLayout);
    switches.showCompactSliders = showCompactSlidersValue;
    logSwitch("Show compact sliders: ", switches.showCompactSliders);
    switches.enablePulsatingPlayButton = pulsatingPlayButtonValue;
    logSwitch("Pulsating play button: ", switches.enablePulsatingPlayButton);
    switches.preferPrivateAssets = preferPrivateAssetsValue;
    logSwitch("Prefer private assets: ", switches.preferPrivateAssets);

    // Chosen only here: a later change of the switch shows in full at the next start.
    switches.useOldColorPalette = oldColorPaletteValue;
    // The palette follows the switch stored one line above, so that assignment must stay ahead of
    // this call.
    MainColors::applyPalette(switches.useOldColorPalette);
    logSwitch("Use legacy color palette: ", switches.useOldColorPalette);

    Logger().info(LogModule::startup, QStringLiteral("PreferencesBooster end"));
}

} // namespace sonorell
