#pragma once

#include "common/repositories/asset_metadata/i_location_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/project_loader.h"
#include "test_hooks/test_connector_base.h"
#include "utils/time/timeout_scheduler.h"

#include <memory>

namespace sonorell {

class IAliasDataProvider;
class ILocalAssetDataProvider;

// What the test registry knows of the repository: its id.
class LocationAssetMetadataRepositoryTestConnector : public TestConnectorBase {
public:
    LocationAssetMetadataRepositoryTestConnector()
        : TestConnectorBase(TestConnectorId::LocationAssetMetadataRepository)
    {
    }
};

class LocationAssetMetadataRepository : public ILocationAssetMetadataRepository {
public:
    static constexpr const char* kTypeName = "LocationAssetMetadataRepository";
    static constexpr const char* kStackName = "locals";

    // Registers its test connector. The locations it makes wait their playbacks' destroy delay on
    // `scheduler`.
    LocationAssetMetadataRepository(std::shared_ptr<ILocalAssetDataProvider> assetDataProvider,
        std::shared_ptr<IAliasDataProvider> aliasDataProvider,
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler());

    QCoro::Task<LocalList> loadLocals(std::vector<LocalConfig> configs) override;
    QCoro::Task<QList<KesaPageLocation>> getPageLocations(QStringList assetIds) override;
    QCoro::Task<QList<std::shared_ptr<KesaPage>>> loadPages(QList<KesaPageLocation> locations) override;
    QCoro::Task<bool> reloadPages(QList<KesaPageLocation> locations) override;
    QCoro::Task<bool> unloadPages() override;
    // A copy made at the call.
    QList<std::shared_ptr<KesaPage>> loadedPages() const override { return m_engine.loadedPages(); }
    const LocalList& locals() const override { return *m_locals; }
    std::shared_ptr<Local> localAtButtonLocation(int buttonIndex) const override;
    const std::vector<AssetInvalidException>& assetErrors() const override { return m_assetErrors; }
    void resetErrors() override { m_assetErrors.clear(); }

    const ProjectLoader& engineContent() const { return m_engine; }

private:
    // The published list itself, so that a late listener sees the current entries.
    std::shared_ptr<LocalList> m_locals;
    ProjectLoader m_engine;
    std::vector<AssetInvalidException> m_assetErrors;
    std::shared_ptr<ILocalAssetDataProvider> m_assetDataProvider;
    std::shared_ptr<IAliasDataProvider> m_aliasDataProvider;
    ITimeoutScheduler* m_scheduler;
};

} // namespace sonorell
