/*
 * Declares a sound repository that holds separate states: a shared list of sounds, the engine
 * projects behind a ProjectLoader, and the errors gathered while loading. Loading sounds changes
 * the list and the errors, while the page methods change only the engine part. The getters hand
 * out what is held at the moment and start no loading.
 */
#pragma once

#include "common/repositories/asset_metadata/i_sound_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/project_loader.h"
#include "test_hooks/test_connector_base.h"

#include <memory>

namespace sonorell {

class IAliasDataProvider;
class ISoundAssetDataProvider;

// What the test registry knows of the repository: its id.
class SoundAssetMetadataRepositoryTestConnector : public TestConnectorBase {
public:
    SoundAssetMetadataRepositoryTestConnector()
        : TestConnectorBase(TestConnectorId::SoundAssetMetadataRepository)
    {
    }
};

class SoundAssetMetadataRepository : public ISoundAssetMetadataRepository {
public:
    static constexpr const char* kTypeName = "SoundAssetMetadataRepository";
    static constexpr const char* kStackName = "Sounds";

    // Registers its test connector.
    SoundAssetMetadataRepository(std::shared_ptr<ISoundAssetDataProvider> assetDataProvider,
        std::shared_ptr<IAliasDataProvider> aliasDataProvider);

    QCoro::Task<SoundList> loadSounds(std::vector<SoundConfig> configs) override;
    QCoro::Task<QList<KesaPageLocation>> getPageLocations(QStringList assetIds) override;
    QCoro::Task<QList<std::shared_ptr<KesaPage>>> loadPages(QList<KesaPageLocation> locations) override;
    QCoro::Task<bool> reloadPages(QList<KesaPageLocation> locations) override;
    QCoro::Task<bool> unloadPages() override;
    // A copy made at the call.
    QList<std::shared_ptr<KesaPage>> loadedPages() const override { return m_engine.loadedPages(); }
    // A reference to the live list: the next loadSounds replaces its contents, which invalidates
    // iterators and element references taken from it.
    const SoundList& sounds() const override { return *m_sounds; }
    std::shared_ptr<Sound> soundAtButtonLocation(int buttonIndex) const override;
    // The reference outlasts a reset, but resetErrors empties the vector behind it.
    const std::vector<AssetInvalidException>& assetErrors() const override { return m_assetErrors; }
    void resetErrors() override { m_assetErrors.clear(); }

    const ProjectLoader& engineContent() const { return m_engine; }

private:
    // The published list itself, so that a late listener sees the current entries.
    std::shared_ptr<SoundList> m_sounds;
    ProjectLoader m_engine;
    std::vector<AssetInvalidException> m_assetErrors;
    // Both providers are dereferenced without a check, so neither may be null.
    std::shared_ptr<ISoundAssetDataProvider> m_assetDataProvider;
    std::shared_ptr<IAliasDataProvider> m_aliasDataProvider;
};

} // namespace sonorell
