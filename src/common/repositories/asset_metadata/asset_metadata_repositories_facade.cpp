/*
 * Puts the four asset metadata repositories behind one object, for work that spans all of them. It
 * gathers their playbacks into one list and passes an error reset on to each. The repositories are
 * shared with their other holders, and all four must be non-null because they are used unchecked.
 */
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"

#include "common/repositories/asset_metadata/i_global_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/i_location_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/i_music_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/i_sound_asset_metadata_repository.h"

namespace sonorell {

AssetMetadataRepositoriesFacade::AssetMetadataRepositoriesFacade(
    std::shared_ptr<ILocationAssetMetadataRepository> locationRepository,
    std::shared_ptr<ISoundAssetMetadataRepository> soundRepository,
    std::shared_ptr<IGlobalAssetMetadataRepository> globalRepository,
    std::shared_ptr<IMusicAssetMetadataRepository> musicRepository)
    : m_locationRepository(std::move(locationRepository))
    , m_soundRepository(std::move(soundRepository))
    , m_globalRepository(std::move(globalRepository))
    , m_musicRepository(std::move(musicRepository))
{
}

// Builds a new list on each call: locals, sounds, musics, then globals, each group in its
// repository's order. The playbacks themselves are shared, not copied, and repeats are kept. Later
// changes to a repository do not alter a list already returned.
QList<std::shared_ptr<KesaPagePlayback>> AssetMetadataRepositoriesFacade::allPlaybacks() const
{
    QList<std::shared_ptr<KesaPagePlayback>> playbacks;
    for (const std::shared_ptr<Local>& local : m_locationRepository->locals()) {
        playbacks.append(local->allPlaybacks());
    }
    for (const std::shared_ptr<Sound>& sound : m_soundRepository->sounds()) {
        playbacks.append(sound->allPlaybacks());
    }
    for (const std::shared_ptr<Music>& music : m_musicRepository->musics()) {
        playbacks.append(music->playbacks());
    }
    for (const std::shared_ptr<Global>& global : m_globalRepository->globals()) {
        playbacks.append(global->playbacks());
    }
    return playbacks;
}

// An exception from one repository leaves those after it without a reset.
void AssetMetadataRepositoriesFacade::resetErrors()
{
    m_locationRepository->resetErrors();
    m_soundRepository->resetErrors();
    m_globalRepository->resetErrors();
    m_musicRepository->resetErrors();
}

} // namespace sonorell
