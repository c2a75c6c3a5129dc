/*
 * Names the parts of the program that can speak in the log and the severities a message can have,
 * and declares how each becomes text.
 */
#pragma once

#include <QString>

namespace sonorell {

enum class LogModule {
    aliasService,
    assetMetadata,
    automatedMusicDownload,
    banner,
    config,
    deeplink,
    doctor,
    download,
    edit,
    exceptionHandling,
    filemanager,
    general,
    global,
    healthCheck,
    installer,
    kesa,
    local,
    logger,
    musicSelection,
    orrinApi,
    orrinAssetMetadata,
    preset,
    realm,
    route,
    scene,
    selectionManager,
    skin,
    sound,
    srServerConfig,
    srmapCandidatesFinder,
    srmapDownload,
    startup,
    universe,
    unknown,
    updateOrchestrator,
    user,
};

// The tag that heads a module message, e.g. "[AliasService]".
QString asString(LogModule module);
// The module's text without brackets.
QString logModuleText(LogModule module);

// The numbers carry meaning: the logger casts an engine digit straight to this type and compares
// levels with <, so verbose, debug and trace must stay below info.
enum class Level { verbose = 0, debug = 1, trace = 2, info = 3, warning = 4, error = 5 };

QChar levelLetter(Level level);

} // namespace sonorell
