#pragma once

#include "utils/time/timeout_scheduler.h"

#include <memory>

namespace sonorell {

class AppScope;
class CurrentPlayingSoundListCubit;
class EditModeBloc;
class IAliasRepository;
class IAssetFileManager;
class ILocationAssetMetadataRepository;
class ISituationRepository;
class ISoundAssetMetadataRepository;
class IncludeOtherUniversesCubit;
class LocalButtonCubit;
class LocalSelectionBloc;
class MusicSelectionCubit;
class PlaybackControlsBloc;
class SituationButtonCubit;
class SituationCubit;
class SkinBloc;
class SoundPlaybackSelectionCubit;
class SoundSelectionBloc;
class UniverseBloc;
class VolumeControlsBloc;

// What the sector buttons, the slot edit screen and the two lists read, looked up once in the
// soundboard body's scope (SoundboardBody::scope()): the body's holders, the screen's edit mode
// and sound playbacks, and the application's inputs. The scope owns none of them; they all live
// as long as the body.
struct SectorButtonContext {
    // Raises std::invalid_argument naming the first holder the scope lacks. The universe and skin
    // holders and the file manager are optional.
    static std::shared_ptr<const SectorButtonContext> fromScope(std::shared_ptr<const AppScope> scope);

    std::shared_ptr<const AppScope> scope;
    EditModeBloc* editMode = nullptr;
    LocalSelectionBloc* localSelection = nullptr;
    LocalButtonCubit* localButton = nullptr;
    SituationCubit* situation = nullptr;
    SituationButtonCubit* situationButton = nullptr;
    MusicSelectionCubit* musicSelection = nullptr;
    PlaybackControlsBloc* playbackControls = nullptr;
    SoundSelectionBloc* soundSelection = nullptr;
    SoundPlaybackSelectionCubit* soundPlaybackSelection = nullptr;
    CurrentPlayingSoundListCubit* currentPlayingSoundList = nullptr;
    IncludeOtherUniversesCubit* includeOtherUniverses = nullptr;
    VolumeControlsBloc* volumeControls = nullptr;
    std::shared_ptr<IAliasRepository> aliasRepository;
    std::shared_ptr<ILocationAssetMetadataRepository> locations;
    std::shared_ptr<ISoundAssetMetadataRepository> sounds;
    std::shared_ptr<ISituationRepository> situations;
    // Times the long press.
    ITimeoutScheduler* scheduler = nullptr;
    UniverseBloc* universe = nullptr;
    SkinBloc* skin = nullptr;
    std::shared_ptr<IAssetFileManager> files;
};

} // namespace sonorell
