/*
 * Supplies the short texts that mark a log line: a module's display name, the same name in
 * brackets, and one letter for the level. The functions keep no state and depend only on their
 * argument. The module names are spelled out by hand, so a new enumerator needs its own case here,
 * and a new level needs its own letter.
 */
#include "utils/logger/log_module.h"

namespace sonorell {

QString logModuleText(LogModule module)
{
    // Without a default label, compilers that check switches over enums can warn when an
    // enumerator has no case.
    switch (module) {
    case LogModule::aliasService: return QStringLiteral("AliasService");
    case LogModule::assetMetadata: return QStringLiteral("AssetMetadata");
    // The text need not follow the enumerator's name, so a search through logs has to use the text
    // given here.
    case LogModule::automatedMusicDownload: return QStringLiteral("AMD");
    case LogModule::banner: return QStringLiteral("Banner");
    case LogModule::config: return QStringLiteral("Config");
    case LogModule::deeplink: return QStringLiteral("Deeplink");
    case LogModule::doctor: return QStringLiteral("Doctor");
    case LogModule::download: return QStringLiteral("Download");
    case LogModule::edit: return QStringLiteral("Edit");
    case LogModule::exceptionHandling: return QStringLiteral("ExceptionHandling");
    case LogModule::filemanager: return QStringLiteral("Filemanager");
    case LogModule::general: return QStringLiteral("General");
    case LogModule::global: return QStringLiteral("Global");
    case LogModule::healthCheck: return QStringLiteral("HealthCheck");
    case LogModule::installer: return QStringLiteral("Installer");
    case LogModule::kesa: return QStringLiteral("Kesa");
    case LogModule::local: return QStringLiteral("Local");
    case LogModule::logger: return QStringLiteral("Logger");
    case LogModule::musicSelection: return QStringLiteral("MusicSelection");
    case LogModule::orrinApi: return QStringLiteral("OrrinApi");
    case LogModule::orrinAssetMetadata: return QStringLiteral("OrrinAssetMetadata");
    case LogModule::preset: return QStringLiteral("Preset");
    case LogModule::realm: return QStringLiteral("Realm");
    case LogModule::route: return QStringLiteral("Route");
    case LogModule::scene: return QStringLiteral("Scene");
    case LogModule::selectionManager: return QStringLiteral("SelectionManager");
    case LogModule::skin: return QStringLiteral("Skin");
    case LogModule::sound: return QStringLiteral("Sound");
    case LogModule::srServerConfig: return QStringLiteral("SRServerConfig");
    case LogModule::srmapCandidatesFinder: return QStringLiteral("SRMapFinder");
    case LogModule::srmapDownload: return QStringLiteral("SrmapDownload");
    case LogModule::startup: return QStringLiteral("Startup");
    case LogModule::universe: return QStringLiteral("Universe");
    case LogModule::unknown: return QStringLiteral("Unknown");
    case LogModule::updateOrchestrator: return QStringLiteral("UpdateOrchestrator");
    case LogModule::user: return QStringLiteral("User");
    }
    // Reached only by a value that matches no case, such as one cast from an integer.
    return QStringLiteral("Unknown");
}

// LogModule::automatedMusicDownload, for example, gives "[AMD]".
QString asString(LogModule module) { return QLatin1Char('[') + logModuleText(module) + QLatin1Char(']'); }

QChar levelLetter(Level level)
{
    // The level's numeric value is the index, so the letters must stay in the order of the Level
    // enumerators: value 0 gives 'V' and value 5 gives 'E'. The index is not checked, so a value
    // outside 0 to 5 must not be passed.
    static constexpr char kLetters[] = {'V', 'D', 'T', 'I', 'W', 'E'};
    return QLatin1Char(kLetters[static_cast<int>(level)]);
}

} // namespace sonorell
