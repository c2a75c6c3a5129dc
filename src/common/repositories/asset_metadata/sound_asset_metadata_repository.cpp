/*
 * Turns sound configs and their aliases into a live list of sounds and leaves page loading to a
 * ProjectLoader for the stack named by kStackName. loadSounds replaces the list contents in place,
 * collects the errors and publishes. Page locations come from the asset data provider and go back
 * to the caller in the form that loadPages and reloadPages take. The sound list and the engine
 * content are separate: loading one does not change the other.
 */
#include "common/repositories/asset_metadata/sound_asset_metadata_repository.h"

#include "common/data_providers/alias/i_alias_data_provider.h"
#include "common/data_providers/sound_asset/i_sound_asset_data_provider.h"
#include "common/repositories/asset_metadata/asset_metadata_entries.h"
#include "test_hooks/sr_test_manager.h"

namespace sonorell {

SoundAssetMetadataRepository::SoundAssetMetadataRepository(
    std::shared_ptr<ISoundAssetDataProvider> assetDataProvider,
    std::shared_ptr<IAliasDataProvider> aliasDataProvider)
    : m_sounds(std::make_shared<SoundList>())
    , m_engine(QString::fromUtf8(kStackName))
    , m_assetDataProvider(std::move(assetDataProvider))
    , m_aliasDataProvider(std::move(aliasDataProvider))
{
    SRTestManager::instance().registerConnector(TestConnectorId::SoundAssetMetadataRepository,
        std::make_shared<SoundAssetMetadataRepositoryTestConnector>());
}

QCoro::Task<SoundList> SoundAssetMetadataRepository::loadSounds(std::vector<SoundConfig> configs)
{
    // The live list is only touched after this await, so readers keep the former sounds while the
    // new entries are built, and also if building them throws.
    AssetMetadataEntries::SlotEntries<Sound> built
        = co_await AssetMetadataEntries::fromSlots<Sound>(*m_aliasDataProvider, std::move(configs),
            { kTypeName, "loadSounds", true }, [](const SoundConfig& config, const Alias& alias) {
                return Sound::create(config, SoundAlias::fromAlias(alias));
            });
    *m_sounds = std::move(built.entries);
    // Errors add up over repeated loads until resetErrors is called; the sounds, by contrast, are
    // replaced each time.
    m_assetErrors.insert(m_assetErrors.end(), built.errors.begin(), built.errors.end());
    notifyListeners(m_sounds);
    // A copy: this QCoro moves from what co_return names, which would empty the live list.
    SoundList entries = *m_sounds;
    co_return entries;
}

QCoro::Task<QList<KesaPageLocation>> SoundAssetMetadataRepository::getPageLocations(QStringList assetIds)
{
    // Not a coroutine: every lookup starts here, before the first one is awaited.
    std::vector<QCoro::Task<QList<KesaPageLocation>>> lookups;
    for (const QString& id : assetIds) {
        lookups.push_back(m_assetDataProvider->getPageLocations(id));
    }
    return AssetMetadataEntries::collect(std::move(lookups));
}

QCoro::Task<QList<std::shared_ptr<KesaPage>>> SoundAssetMetadataRepository::loadPages(
    QList<KesaPageLocation> locations)
{
    QList<std::shared_ptr<KesaPage>> pages = co_await m_engine.loadPages(std::move(locations));
    co_return pages;
}

QCoro::Task<bool> SoundAssetMetadataRepository::reloadPages(QList<KesaPageLocation> locations)
{
    const bool result = co_await m_engine.reloadPages(std::move(locations));
    co_return result;
}

QCoro::Task<bool> SoundAssetMetadataRepository::unloadPages()
{
    const bool result = co_await m_engine.unloadPages();
    co_return result;
}

std::shared_ptr<Sound> SoundAssetMetadataRepository::soundAtButtonLocation(int buttonIndex) const
{
    // Searches the current list, so the answer for a button can change with the next loadSounds.
    return AssetMetadataEntries::atButton(*m_sounds, buttonIndex);
}

} // namespace sonorell
