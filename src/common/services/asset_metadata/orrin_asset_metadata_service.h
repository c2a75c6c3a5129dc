#pragma once

#include "common/models/alias/alias_model.h"
#include "common/services/asset_metadata/analysis_result.h"
#include "common/services/asset_metadata/i_orrin_asset_metadata_service.h"
#include "common/services/asset_metadata/orrin_catalogue.h"
#include "common/services/backend_client/orrin_asset_received.h"
#include "common/services/backend_client/orrin_asset_variant_received.h"
#include "common/utils/life_token.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace sonorell {

class ISRSIH;
class OrrinApi;
class OrrinAssetQuery;

// The tag keys and universes found by the post-processing of one update, each sorted.
struct OrrinCatalogueLists {
    QStringList knownTagKeys;
    QStringList unknownTagKeys;
    QStringList presetUniverses;
    QStringList otherUniverses;
};

// Everything one update builds from the received lists; nothing of the service is touched.
struct ProcessedOrrinCatalogue {
    std::shared_ptr<const OrrinCatalogue> catalogue;
    std::shared_ptr<const OrrinAssetQuery> query;
    AnalysisResult analysis;
    OrrinCatalogueLists lists;
};

// The back end's content catalogue in memory. It installs the query of each successful update
// as the lookup that AliasModel::getAssetType asks.
class OrrinAssetMetadataService final : public IOrrinAssetMetadataService {
public:
    static constexpr const char* kTypeName = "OrrinAssetMetadataService";

    // The content host comes from the protected settings.
    OrrinAssetMetadataService(std::shared_ptr<OrrinApi> api, std::shared_ptr<ISRSIH> settings);

    QCoro::Task<void> updateData() override;
    std::shared_ptr<const OrrinAssetQuery> query() const override;
    bool hasQuery() const override { return m_query != nullptr; }
    QStringList getStatistics() const override;

    const AnalysisResult& analysis() const { return m_analysis; }
    const OrrinCatalogueLists& lists() const { return m_lists; }
    // The lists as the last fetches received them.
    const QList<AliasModel>& receivedAliases() const { return m_receivedAliases; }
    const QList<OrrinAssetReceived>& receivedAssets() const { return m_receivedAssets; }
    const QList<OrrinAssetVariantReceived>& receivedVariants() const { return m_receivedVariants; }

    // Steps 2 to 6 of an update over received lists: process, link, post-process, index and
    // analyse. A single bad record is reported and skipped; a broken link raises.
    static ProcessedOrrinCatalogue process(const QList<AliasModel>& aliases,
        const QList<OrrinAssetVariantReceived>& variants, const QList<OrrinAssetReceived>& assets,
        const QString& contentHost);
    // Every statistics line of an analysis, its lists and its catalogue.
    static QStringList statistics(
        const AnalysisResult& analysis, const OrrinCatalogueLists& lists, const OrrinCatalogue& catalogue);
    // The host of the production content address (a protected setting).
    static QString contentHostOf(const ISRSIH& settings);

private:
    QCoro::Task<void> fetchAssets();
    QCoro::Task<void> fetchVariants();
    QCoro::Task<void> fetchAliases();

    std::shared_ptr<OrrinApi> m_api;
    std::shared_ptr<ISRSIH> m_settings;
    QList<AliasModel> m_receivedAliases;
    QList<OrrinAssetReceived> m_receivedAssets;
    QList<OrrinAssetVariantReceived> m_receivedVariants;
    std::shared_ptr<const OrrinCatalogue> m_catalogue;
    std::shared_ptr<const OrrinAssetQuery> m_query;
    AnalysisResult m_analysis;
    OrrinCatalogueLists m_lists;
    LifeToken m_life;
};

} // namespace sonorell
