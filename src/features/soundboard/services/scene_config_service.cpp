/*
 * Reads the current state of the soundboard's holders and packs it into a SceneConfig.
 * fromContext() resolves the holders from a scope, and the constructor keeps shared ownership of
 * them, so createScene() can be called at any later time. createScene() gathers the selected
 * globals, the situation's music, the volumes and the remaining selections, and passes mood and
 * situation through moodText() and situationText() to get the stored texts. Nothing is cached
 * between calls.
 */
#include "features/soundboard/services/scene_config_service.h"

#include "common/entities/music.h"
#include "common/exception_handling/base_exception.h"
#include "common/repositories/asset_metadata/i_global_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/i_location_asset_metadata_repository.h"
#include "common/repositories/situation/situation_repository.h"
#include "common/utils/uuid_v1.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

// Serves the log line only: a missing name or code prints as "null", while the scene itself keeps
// the unset optional.
QString orNull(const std::optional<QString>& text)
{
    return text.value_or(QStringLiteral("null"));
}

} // namespace

SceneConfigService::SceneConfigService(std::shared_ptr<const LocalButtonCubit> localButton,
    std::shared_ptr<const SituationCubit> situation, std::shared_ptr<const MoodCubit> mood,
    std::shared_ptr<const IntensityCubit> intensity, std::shared_ptr<const VolumeControlsBloc> volumeControls,
    std::shared_ptr<const GlobalSelectionBloc> globalSelection,
    std::shared_ptr<const MusicSelectionCubit> musicSelection,
    std::shared_ptr<const IGlobalAssetMetadataRepository> globals)
    : m_localButton(std::move(localButton))
    , m_situation(std::move(situation))
    , m_mood(std::move(mood))
    , m_intensity(std::move(intensity))
    , m_volumeControls(std::move(volumeControls))
    , m_globalSelection(std::move(globalSelection))
    , m_musicSelection(std::move(musicSelection))
    , m_globals(std::move(globals))
{
}

SceneConfigService SceneConfigService::fromContext(const AppScope& scope)
{
    // One after the other, so the first missing one is the one named.
    auto localButton = scope.get<LocalButtonCubit>();
    auto situation = scope.get<SituationCubit>();
    auto mood = scope.get<MoodCubit>();
    auto intensity = scope.get<IntensityCubit>();
    auto volumeControls = scope.get<VolumeControlsBloc>();
    auto globalSelection = scope.get<GlobalSelectionBloc>();
    auto musicSelection = scope.get<MusicSelectionCubit>();
    auto globals = scope.get<IGlobalAssetMetadataRepository>();
    // The results are dropped: these two calls are made for the exception that get() raises when
    // one is missing.
    scope.get<ILocationAssetMetadataRepository>();
    scope.get<ISituationRepository>();
    return SceneConfigService(std::move(localButton), std::move(situation), std::move(mood),
        std::move(intensity), std::move(volumeControls), std::move(globalSelection),
        std::move(musicSelection), std::move(globals));
}

QString SceneConfigService::moodText(int moodIndex)
{
    const QStringList& labels = Situation::moodLabels();
    // The range is checked first because QList::at() must not be given an index outside the list.
    // With the labels dark, neutral and bright, 2 gives "bright", while 3 and -1 give the empty
    // text.
    return moodIndex >= 0 && moodIndex < labels.size() ? labels.at(moodIndex).toLower() : QString();
}

QString SceneConfigService::situationText(const QString& situationId)
{
    return SituationRepository::builtInLabel(situationId).toLower();
}

SceneConfig SceneConfigService::createScene() const
{
    const GlobalSelectionState& globals = m_globalSelection->state();
    QStringList globalCodes;
    // Goes through the repository rather than the selection, so the codes come out in the
    // repository's order whatever order the globals were chosen in, and a selected global that the
    // repository does not list is left out.
    for (const std::shared_ptr<Global>& global : m_globals->globals()) {
        if (globals.isSelected(global)) {
            globalCodes.append(global->alias().aliasModel().aliasProductionCode());
        }
    }

    const SituationRef situation = m_situation->state();
    const std::shared_ptr<Music> music = m_musicSelection->state().musicForSituation(*situation);
    std::optional<QString> musicName;
    std::optional<QString> musicCode;
    // Both optionals stay unset when the situation has no music, and the scene is then stored
    // without a music code.
    if (music) {
        musicName = music->alias().aliasModel().name();
        musicCode = music->alias().aliasModel().aliasProductionCode();
    }
    Logger().info(LogModule::musicSelection,
        QStringLiteral("[SceneMusic] createScene: situation=") + situation->displayName()
            + QStringLiteral(", currentMusic=") + orNull(musicName)
            + QStringLiteral(", musicAliasProductionCode=") + orNull(musicCode));

    const VolumeControlsState& volumes = m_volumeControls->state();
    // The triangle position is ordered music, local, global. Code that reads a position back by
    // index relies on that order, so it must not be changed here alone.
    Parameters parameters({ .buttonIndex = m_localButton->state(),
        .situation = situationText(situation->id()),
        .mood = moodText(m_mood->state()),
        .intensity = m_intensity->state(),
        .globalsProductionCodes = globalCodes,
        .globalsIntensity = globals.intensity(),
        .trianglePosition = { volumes.musicVolume, volumes.localVolume, volumes.globalVolume },
        .musicAliasProductionCode = musicCode });
    return SceneConfig(UuidValue(createUuidV1Text()), QString::fromUtf8(kSnapshotName), 0,
        std::move(parameters), MicroDateTime::now());
}

} // namespace sonorell
