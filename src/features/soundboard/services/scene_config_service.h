#pragma once

#include "common/models/scene_config/scene_config.h"

#include <QString>

#include <memory>

namespace sonorell {

class AppScope;
class GlobalSelectionBloc;
class IGlobalAssetMetadataRepository;
class IntensityCubit;
class LocalButtonCubit;
class MoodCubit;
class MusicSelectionCubit;
class SituationCubit;
class VolumeControlsBloc;

// Turns the board as it sounds now into a scene. Only reads the holders it is given.
class SceneConfigService {
public:
    static constexpr const char* kTypeName = "SceneConfigService";
    static constexpr const char* kSnapshotName = "Current Snapshot Scene";

    SceneConfigService(std::shared_ptr<const LocalButtonCubit> localButton,
        std::shared_ptr<const SituationCubit> situation, std::shared_ptr<const MoodCubit> mood,
        std::shared_ptr<const IntensityCubit> intensity,
        std::shared_ptr<const VolumeControlsBloc> volumeControls,
        std::shared_ptr<const GlobalSelectionBloc> globalSelection,
        std::shared_ptr<const MusicSelectionCubit> musicSelection,
        std::shared_ptr<const IGlobalAssetMetadataRepository> globals);

    // From the nearest holders of the scope. The location and situation repositories must be
    // there too, though only the scene views read them. A missing one raises SRException naming it.
    static SceneConfigService fromContext(const AppScope& scope);

    // A new scene named kSnapshotName holding the board: a fresh lower-case version 1 id, list
    // position 0, the local time now. Logs the music it found for the situation.
    SceneConfig createScene() const;

    // The stored mood text of a mood index: "dark", "neutral", "bright"; the empty text for any
    // other index, which restores as neutral.
    static QString moodText(int moodIndex);
    // The stored situation text of a situation id: the lower-cased label the situation has before
    // a preset renames it, so that renamed labels never reach stored scenes.
    static QString situationText(const QString& situationId);

private:
    std::shared_ptr<const LocalButtonCubit> m_localButton;
    std::shared_ptr<const SituationCubit> m_situation;
    std::shared_ptr<const MoodCubit> m_mood;
    std::shared_ptr<const IntensityCubit> m_intensity;
    std::shared_ptr<const VolumeControlsBloc> m_volumeControls;
    std::shared_ptr<const GlobalSelectionBloc> m_globalSelection;
    std::shared_ptr<const MusicSelectionCubit> m_musicSelection;
    std::shared_ptr<const IGlobalAssetMetadataRepository> m_globals;
};

} // namespace sonorell
