#pragma once

#include <QList>

#include <memory>

namespace sonorell {

class ILocationAssetMetadataRepository;
class ISoundAssetMetadataRepository;
class IGlobalAssetMetadataRepository;
class IMusicAssetMetadataRepository;
class KesaPagePlayback;

// The four asset metadata repositories of the selected preset seen as one set.
class AssetMetadataRepositoriesFacade {
public:
    static constexpr const char* kTypeName = "AssetMetadataRepositoriesFacade";

    AssetMetadataRepositoriesFacade(std::shared_ptr<ILocationAssetMetadataRepository> locationRepository,
        std::shared_ptr<ISoundAssetMetadataRepository> soundRepository,
        std::shared_ptr<IGlobalAssetMetadataRepository> globalRepository,
        std::shared_ptr<IMusicAssetMetadataRepository> musicRepository);

    // Every playback of the entries, a copy made now: locations, sounds, music, then globals.
    QList<std::shared_ptr<KesaPagePlayback>> allPlaybacks() const;
    // Forgets the asset errors of locations, sounds, globals and music, in that order.
    void resetErrors();

    const std::shared_ptr<ILocationAssetMetadataRepository>& locationRepository() const
    {
        return m_locationRepository;
    }
    const std::shared_ptr<ISoundAssetMetadataRepository>& soundRepository() const
    {
        return m_soundRepository;
    }
    const std::shared_ptr<IGlobalAssetMetadataRepository>& globalRepository() const
    {
        return m_globalRepository;
    }
    const std::shared_ptr<IMusicAssetMetadataRepository>& musicRepository() const
    {
        return m_musicRepository;
    }

private:
    std::shared_ptr<ILocationAssetMetadataRepository> m_locationRepository;
    std::shared_ptr<ISoundAssetMetadataRepository> m_soundRepository;
    std::shared_ptr<IGlobalAssetMetadataRepository> m_globalRepository;
    std::shared_ptr<IMusicAssetMetadataRepository> m_musicRepository;
};

} // namespace sonorell
