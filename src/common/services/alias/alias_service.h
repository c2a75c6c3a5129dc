#pragma once

#include "common/services/alias/i_alias_service.h"

#include <QHash>

#include <memory>
#include <vector>

namespace sonorell {

class AliasFactory;
class IAliasRepository;
class IAssetFileManager;

// Keeps the install runs' bookkeeping in memory and deletes aliases with what only they used.
// Only the UI event loop calls it; install runs are sequential.
class AliasService : public IAliasService {
public:
    static constexpr const char* kTypeName = "AliasService";

    AliasService(std::shared_ptr<AliasFactory> aliasFactory,
        std::shared_ptr<IAliasRepository> aliasRepository,
        std::shared_ptr<IAssetFileManager> assetFileManager);

    QCoro::Task<void> saveDownloadedAssetVariantFileHashAndId(
        QString fileHash, qint64 assetVariantId) override;
    QCoro::Task<std::optional<AVFileHashAndId>> getDownloadedAssetVariantFileHashAndId(
        QString fileHash) override;

    QCoro::Task<void> saveDownloadedOwnedAliasModels(QList<AliasModel> aliasModels) override;
    QCoro::Task<std::optional<AliasModel>> getDownloadedOwnedAliasModel(qint64 orrinAssetVariantId) override;
    QCoro::Task<std::optional<AliasModel>> getDownloadedAliasModelByAliasId(qint64 orrinAliasId) override;
    QCoro::Task<qint64> getSRMapPriority(qint64 orrinAssetVariantId) override;
    QCoro::Task<void> clearDownloadedOwnedAliasModels() override;

    QCoro::Task<void> saveImportedOwnedAliasModels(QList<AliasModel> aliasModels) override;
    QCoro::Task<void> clearImportedOwnedAliasModels() override;
    QCoro::Task<void> linkAndLoadAllImportedAliasModels() override;
    QCoro::Task<Alias> createAndAddAlias(AliasModel aliasModel) override;

    QCoro::Task<QList<Alias>> getAllAliases() override;
    QCoro::Task<QStringList> getAllAliasProductionCodes() override;
    QCoro::Task<bool> deleteAlias(QString aliasProductionCode) override;
    QCoro::Task<void> bulkDeleteAliases(QList<QString> aliasProductionCodes) override;
    QCoro::Task<void> deleteAssetVariant(QList<Alias> remainingAliases, QList<Alias> deletedAliases) override;
    QCoro::Task<void> deleteAllPrivateAliases() override;

private:
    std::optional<AliasModel> firstDownloadedWithVariantId(qint64 orrinAssetVariantId) const;
    // The stored files of a private map, unless a remaining alias has a private map of its code.
    QCoro::Task<void> deletePrivateMapFiles(const QList<Alias>& remainingAliases, const Alias& deleted);
    // The variant's folder and its record of every kind, unless a remaining alias uses it.
    QCoro::Task<void> deleteUnusedVariant(const QList<Alias>& remainingAliases, const Alias& deleted);
    QCoro::Task<void> deleteVariantRecords(QString assetId);
    QCoro::Task<void> deleteFolderIfThere(QString path);

    std::shared_ptr<AliasFactory> m_aliasFactory;
    std::shared_ptr<IAliasRepository> m_aliasRepository;
    std::shared_ptr<IAssetFileManager> m_assetFileManager;

    QList<AliasModel> m_downloadedOwnedAliasModels;
    QList<AliasModel> m_importedOwnedAliasModels;
    // Insertion-ordered; the index finds a hash's entry.
    std::vector<AVFileHashAndId> m_fileHashRegistry;
    QHash<QString, std::size_t> m_fileHashIndex;
};

} // namespace sonorell
