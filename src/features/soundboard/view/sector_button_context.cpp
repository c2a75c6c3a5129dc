#include "features/soundboard/view/sector_button_context.h"

#include "common/blocs/skin/skin_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/sound_selection/sound_selection_bloc.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/soundboard_body_holders.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/service_locator/service_locator.h"

#include <stdexcept>
#include <string>

namespace sonorell {

namespace {

template <typename T> T* required(const AppScope& scope, const char* name)
{
    T* found = scope.find<T>().get();
    if (found == nullptr) {
        throw std::invalid_argument(std::string("The sector buttons need ") + name);
    }
    return found;
}

} // namespace

std::shared_ptr<const SectorButtonContext> SectorButtonContext::fromScope(
    std::shared_ptr<const AppScope> scope)
{
    if (!scope) {
        throw std::invalid_argument("The sector buttons need the soundboard body's scope");
    }
    const AppScope& s = *scope;
    auto context = std::make_shared<SectorButtonContext>();
    context->editMode = required<EditModeBloc>(s, "EditModeBloc");
    context->localSelection = required<LocalSelectionBloc>(s, "LocalSelectionBloc");
    context->localButton = required<LocalButtonCubit>(s, "LocalButtonCubit");
    context->situation = required<SituationCubit>(s, "SituationCubit");
    context->situationButton = required<SituationButtonCubit>(s, "SituationButtonCubit");
    context->musicSelection = required<MusicSelectionCubit>(s, "MusicSelectionCubit");
    context->playbackControls = required<PlaybackControlsBloc>(s, "PlaybackControlsBloc");
    context->soundSelection = required<SoundSelectionBloc>(s, "SoundSelectionBloc");
    context->soundPlaybackSelection = required<SoundPlaybackSelectionCubit>(s, "SoundPlaybackSelectionCubit");
    context->currentPlayingSoundList
        = required<CurrentPlayingSoundListCubit>(s, "CurrentPlayingSoundListCubit");
    context->includeOtherUniverses = required<IncludeOtherUniversesCubit>(s, "IncludeOtherUniversesCubit");
    context->volumeControls = required<VolumeControlsBloc>(s, "VolumeControlsBloc");
    const SoundboardAppInputs* app = required<SoundboardAppInputs>(s, "SoundboardAppInputs");
    context->aliasRepository = app->aliasRepository;
    context->locations = app->assets->locationRepository();
    context->sounds = app->assets->soundRepository();
    context->situations = app->situations;
    context->scheduler = &app->scheduler;
    context->universe = s.find<UniverseBloc>().get();
    context->skin = s.find<SkinBloc>().get();
    context->files = s.find<IAssetFileManager>();
    if (!context->files && ServiceLocator::instance().isRegistered<IAssetFileManager>()) {
        context->files = ServiceLocator::instance().get<IAssetFileManager>();
    }
    context->scope = std::move(scope);
    return context;
}

} // namespace sonorell
