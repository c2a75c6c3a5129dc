#pragma once

#include "common/models/alias/alias.h"
#include "common/models/asset_variant/asset_variant_type.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The installed aliases: one record per alias production code, linked to at most one variant.
class IAliasDataProvider {
public:
    static constexpr const char* kTypeName = "IAliasDataProvider";

    virtual ~IAliasDataProvider() = default;

    // Both store the alias, replacing the one with its production code; update ignores the code.
    virtual QCoro::Task<void> create(Alias alias) = 0;
    virtual QCoro::Task<void> update(QString aliasProductionCode, Alias alias) = 0;
    virtual QCoro::Task<std::optional<Alias>> read(QString aliasProductionCode) = 0;
    // Nothing happens without a record; the linked variant is not touched.
    virtual QCoro::Task<void> deleteAlias(QString aliasProductionCode) = 0;
    // One write transaction; codes without record are skipped.
    virtual QCoro::Task<void> bulkDelete(QStringList aliasProductionCodes) = 0;
    // Nothing for an empty code.
    virtual QCoro::Task<std::optional<Alias>> resolveAlias(QString aliasProductionCode) = 0;
    // The aliases with a variant, by production code in code-unit order; the others are logged.
    virtual QCoro::Task<std::vector<Alias>> listAll() = 0;
    // The production codes of the aliases that listAll gives, in stored order; the others are
    // logged as listAll logs them. Reads a record's variant only when no stored variant is linked.
    virtual QCoro::Task<QStringList> listAllProductionCodes() = 0;
    // The aliases linked to a variant of the kind, in stored order; every alias for the kinds
    // without link of their own (unknown, meta and the markers).
    virtual QCoro::Task<std::vector<Alias>> getAllLinkedAliases(AssetVariantType type) = 0;
    // The aliases without variant, in stored order.
    virtual std::vector<Alias> getUnlinkedAliases() = 0;
    // The aliases whose variant has one of the back-end ids, by production code in code-unit
    // order (as listAll orders them). Looked up by the ids, without reading the others.
    virtual QCoro::Task<std::vector<Alias>> getAliasesByOrrinAssetVariantIds(
        QList<qint64> orrinAssetVariantIds)
        = 0;
    // The production codes of the aliases linked to music, each once, first occurrence kept.
    virtual QCoro::Task<QStringList> getInstalledMusicAliasProductionCodes() = 0;
};

} // namespace sonorell
