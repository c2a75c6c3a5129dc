/*
 * Gathers from the soundboard body's scope what the wheel's sector buttons work with, so that they
 * need not search the scope one by one. The lookups happen once, in fromScope, and the result is
 * handed out as a shared pointer to const: its fields stay as set here, and several buttons can
 * hold the same context.
 */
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

#include <stdexcept>
#include <string>

namespace sonorell {

std::shared_ptr<const SectorButtonContext> SectorButtonContext::fromScope(
    std::shared_ptr<const AppScope> scope)
{
    // Checked first, since everything below reads through the scope.
    if (!scope) {
        throw std::invalid_argument("The sector buttons need the soundboard body's scope");
    }
    const AppScope& s = *scope;
    auto context = std::make_shared<SectorButtonContext>();
    // Plain pointers from here on: they keep nothing alive by themselves, which is why the context
    // also carries the scope.
    context->editMode = s.get<EditModeBloc>().get();
    context->localSelection = s.get<LocalSelectionBloc>().get();
    context->localButton = s.get<LocalButtonCubit>().get();
    context->situation = s.get<SituationCubit>().get();
    context->situationButton = s.get<SituationButtonCubit>().get();
    context->musicSelection = s.get<MusicSelectionCubit>().get();
    context->playbackControls = s.get<PlaybackControlsBloc>().get();
    context->soundSelection = s.get<SoundSelectionBloc>().get();
    context->soundPlaybackSelection = s.get<SoundPlaybackSelectionCubit>().get();
    context->currentPlayingSoundList = s.get<CurrentPlayingSoundListCubit>().get();
    context->includeOtherUniverses = s.get<IncludeOtherUniversesCubit>().get();
    context->volumeControls = s.get<VolumeControlsBloc>().get();
    const SoundboardAppInputs* app = s.get<SoundboardAppInputs>().get();
    // The inputs and their assets are dereferenced without a check, so both must be in place
    // before a context is built.
    context->aliasRepository = app->aliasRepository;
    context->locations = app->assets->locationRepository();
    context->sounds = app->assets->soundRepository();
    context->situations = app->situations;
    // An address, so never null here; SectorButton starts its long press timer only when the
    // context has a scheduler.
    context->scheduler = &app->scheduler;
    context->universe = s.find<UniverseBloc>().get();
    context->skin = s.find<SkinBloc>().get();
    // Unlike the universe and the skin, the file manager is stored as find returns it, not as a
    // plain pointer.
    context->files = s.find<IAssetFileManager>();
    context->scope = std::move(scope);
    return context;
}

} // namespace sonorell
