#pragma once

#include "common/models/alias/alias.h"
#include "common/models/asset_variant/asset_variant_type.h"

#include <QList>

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

class SRIHealthCheckDataProvider;

// The alias reads that several database checks share.
class HealthCheckHelper {
public:
    explicit HealthCheckHelper(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
        : m_dataProvider(std::move(dataProvider))
    {
    }

    // The active aliases linked to a variant. Read from the repository once per manager run and
    // served from a process-wide cache after that; each call gets its own copy.
    QCoro::Task<std::vector<Alias>> getAllAliases();
    // The active aliases whose variant has one of the back-end ids, in the order of getAllAliases;
    // looked up by the ids on every call, never from the cache.
    QCoro::Task<std::vector<Alias>> getAliasesByAssetVariantIds(QList<qint64> orrinAssetVariantIds);
    // The active aliases without variant, read anew on every call.
    std::vector<Alias> getUnlinkedAliases();

    // Every stored variant of one kind (location, sound, music, global or skin), linked or not,
    // through the alias factory's data providers. Another kind: ArgumentError.
    QCoro::Task<std::vector<std::shared_ptr<const AssetVariant>>> getAllAssetVariants(AssetVariantType type);

    // The model's asset type; SRException for a model without one, which some checks cannot judge.
    static AssetVariantType requireAssetType(const AliasModel& aliasModel);

    // Universe, map, configuration and meta content lives in the database only, without a folder.
    static bool isMetaKind(AssetVariantType type);

    // The manager empties the cache before a run's first check and after its last.
    static void clearCache();

private:
    std::shared_ptr<SRIHealthCheckDataProvider> m_dataProvider;
};

} // namespace sonorell
