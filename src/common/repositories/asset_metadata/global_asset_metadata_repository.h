/*
 * Joins two independent states: the entry list, rebuilt and published by loadGlobals, and the
 * engine pages, held by a PageLoader. The getters read these states and start no work. The entry
 * list sits behind a shared pointer because that same object is handed to listeners.
 */
#pragma once

#include "common/repositories/asset_metadata/i_global_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/page_loader.h"

#include <memory>

namespace sonorell {

class IAliasDataProvider;
class IGlobalAssetDataProvider;

class GlobalAssetMetadataRepository : public IGlobalAssetMetadataRepository {
public:
    static constexpr const char* kTypeName = "GlobalAssetMetadataRepository";
    // Must match a stack registered with the engine; otherwise loadPages throws and reloadPages
    // gives false.
    static constexpr const char* kStackName = "Globals";

    GlobalAssetMetadataRepository(std::shared_ptr<IGlobalAssetDataProvider> globalAssetDataProvider,
        std::shared_ptr<IAliasDataProvider> aliasDataProvider);

    QCoro::Task<GlobalList> loadGlobals(QString universeTag) override;
    QCoro::Task<QList<KesaPageLocation>> getPageLocations(QStringList assetIds) override;
    QCoro::Task<QList<std::shared_ptr<KesaPage>>> loadPages(QList<KesaPageLocation> locations) override;
    QCoro::Task<bool> reloadPages(QList<KesaPageLocation> locations) override;
    QCoro::Task<bool> unloadPages() override;
    QList<std::shared_ptr<KesaPage>> loadedPages() const override { return m_engine.loadedPages(); }
    // A reference to the live list: the next loadGlobals changes it, so copy it first if the old
    // entries are still needed.
    const GlobalList& globals() const override { return *m_globals; }
    const std::vector<AssetInvalidException>& assetErrors() const override { return m_assetErrors; }
    void resetErrors() override { m_assetErrors.clear(); }

private:
    // The published list itself, so that a late listener sees the current entries.
    std::shared_ptr<GlobalList> m_globals;
    PageLoader m_engine;
    std::vector<AssetInvalidException> m_assetErrors;
    std::shared_ptr<IAliasDataProvider> m_aliasDataProvider;
    std::shared_ptr<IGlobalAssetDataProvider> m_globalAssetDataProvider;
};

} // namespace sonorell
