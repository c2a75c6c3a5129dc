#pragma once

#include "common/models/alias/alias.h"
#include "common/models/alias/alias_model.h"
#include "common/services/alias/av_file_hash_and_id.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The bookkeeping of install runs (the packages' file hashes and alias models) and the deletion
// of aliases together with what only they used.
class IAliasService {
public:
    static constexpr const char* kTypeName = "IAliasService";

    virtual ~IAliasService() = default;

    // A later registration of the same hash replaces its variant id.
    virtual QCoro::Task<void> saveDownloadedAssetVariantFileHashAndId(QString fileHash, qint64 assetVariantId)
        = 0;
    virtual QCoro::Task<std::optional<AVFileHashAndId>> getDownloadedAssetVariantFileHashAndId(
        QString fileHash)
        = 0;

    // The alias models of the packages of a download run, in the order added.
    virtual QCoro::Task<void> saveDownloadedOwnedAliasModels(QList<AliasModel> aliasModels) = 0;
    // The first downloaded model with this back-end variant id.
    virtual QCoro::Task<std::optional<AliasModel>> getDownloadedOwnedAliasModel(qint64 orrinAssetVariantId)
        = 0;
    // The first downloaded model with this back-end alias id.
    virtual QCoro::Task<std::optional<AliasModel>> getDownloadedAliasModelByAliasId(qint64 orrinAliasId) = 0;
    // The map priority tag of the downloaded model with this back-end variant id, -99 without the
    // tag. Without such a model: SRException "AVId '<id>' not found".
    virtual QCoro::Task<qint64> getSRMapPriority(qint64 orrinAssetVariantId) = 0;
    virtual QCoro::Task<void> clearDownloadedOwnedAliasModels() = 0;

    // The alias models of a private install run, in the order added.
    virtual QCoro::Task<void> saveImportedOwnedAliasModels(QList<AliasModel> aliasModels) = 0;
    virtual QCoro::Task<void> clearImportedOwnedAliasModels() = 0;
    // Links each imported model to its installed variant, by back-end id, else by variant
    // production code, and stores it. A model without an installed variant ends the operation
    // with NoAssetVariantByProductionCodeException; the ones before it stay stored.
    virtual QCoro::Task<void> linkAndLoadAllImportedAliasModels() = 0;
    // The alias of the model with its installed variant (by back-end id), stored.
    virtual QCoro::Task<Alias> createAndAddAlias(AliasModel aliasModel) = 0;

    // Every alias of the alias repository with its linked variant.
    virtual QCoro::Task<QList<Alias>> getAllAliases() = 0;
    // The production codes of those aliases, in no particular order, without reading them whole:
    // for callers that need the codes alone.
    virtual QCoro::Task<QStringList> getAllAliasProductionCodes() = 0;
    // The alias with this production code, then its variant (records and folder) when no
    // remaining alias uses it. True also when there is no such alias.
    virtual QCoro::Task<bool> deleteAlias(QString aliasProductionCode) = 0;
    // The aliases with these production codes in one go, then the variants (and their files) that
    // no remaining alias uses.
    virtual QCoro::Task<void> bulkDeleteAliases(QList<QString> aliasProductionCodes) = 0;
    // For each deleted alias, the files of its private map and its variant's folder and records,
    // unless a remaining alias still uses them.
    virtual QCoro::Task<void> deleteAssetVariant(QList<Alias> remainingAliases, QList<Alias> deletedAliases)
        = 0;
    // Every private alias with its files and records: private content belongs to one account.
    virtual QCoro::Task<void> deleteAllPrivateAliases() = 0;
};

} // namespace sonorell
