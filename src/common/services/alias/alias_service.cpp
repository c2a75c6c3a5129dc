/*
 * Keeps lists of downloaded and imported alias models and a registry of package file hashes for
 * install runs, links models to installed variants, and cleans up after deleted aliases. The model
 * lists grow with each save until their clear method is called. Every deletion follows one path:
 * read the aliases, remove their records from the repository, read what remains, then let
 * deleteAssetVariant compare the two. Files and variant records go only when no remaining alias
 * refers to them, so the remaining list must be read after the removal.
 */
#include "common/services/alias/alias_service.h"

#include "common/data_providers/configuration/i_configuration_data_provider.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/data_providers/global_asset/i_global_asset_data_provider.h"
#include "common/data_providers/local_asset/i_local_asset_data_provider.h"
#include "common/data_providers/music_asset/i_music_asset_data_provider.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/skin_asset/i_skin_asset_data_provider.h"
#include "common/data_providers/sound_asset/i_sound_asset_data_provider.h"
#include "common/data_providers/universe/i_universe_data_provider.h"
#include "common/exception_handling/base_exception.h"
#include "common/models/alias/alias_factory.h"
#include "common/models/locsit_music_map_asset/locsit_music_map_asset.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/srmap/sr_map_rebuild_marker.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/private_assets.h"
#include "common/utils/safe_path.h"
#include "utils/logger/logger.h"

#include <algorithm>

namespace sonorell {

namespace {

const QString kPrivateFolder = QStringLiteral("private");

// The variant of a private map: a map without back-end variant id.
const LocSitMusicMapAsset* privateMap(const Alias& alias)
{
    // A missing variant or one of another type fails the cast and gives null too. The pointer
    // belongs to the alias's variant, so it must not be used after the alias is gone.
    const auto* map = dynamic_cast<const LocSitMusicMapAsset*>(alias.assetVariant().get());
    return map && !map->orrinAssetVariantId() ? map : nullptr;
}

std::optional<qint64> backendVariantId(const Alias& alias)
{
    // No value means either no linked variant or a variant without a back-end id; callers that
    // must tell these apart also look at assetId.
    return alias.assetVariant() ? alias.assetVariant()->orrinAssetVariantId() : std::nullopt;
}

std::optional<UuidValue> assetId(const Alias& alias)
{
    return alias.assetVariant() ? alias.assetVariant()->id() : std::nullopt;
}

QString textOrNull(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

} // namespace

AliasService::AliasService(std::shared_ptr<AliasFactory> aliasFactory,
    std::shared_ptr<IAliasRepository> aliasRepository, std::shared_ptr<IAssetFileManager> assetFileManager)
    : m_aliasFactory(std::move(aliasFactory))
    , m_aliasRepository(std::move(aliasRepository))
    , m_assetFileManager(std::move(assetFileManager))
{
}

QCoro::Task<void> AliasService::saveDownloadedAssetVariantFileHashAndId(
    QString fileHash, qint64 assetVariantId)
{
    // The index maps a hash to its position in the vector. Registering a hash with id 5 and later
    // with id 7 leaves one entry, with id 7.
    const auto found = m_fileHashIndex.constFind(fileHash);
    if (found != m_fileHashIndex.cend()) {
        m_fileHashRegistry[*found].assetVariantId = assetVariantId;
    } else {
        // The size is read before the entry is added, so it is the position the entry will get: 0
        // for the first hash. Positions stay valid because entries are only appended, never
        // removed.
        m_fileHashIndex.insert(fileHash, m_fileHashRegistry.size());
        m_fileHashRegistry.push_back({ fileHash, assetVariantId });
    }
    co_return;
}

QCoro::Task<std::optional<AVFileHashAndId>> AliasService::getDownloadedAssetVariantFileHashAndId(
    QString fileHash)
{
    const auto found = m_fileHashIndex.constFind(fileHash);
    if (found == m_fileHashIndex.cend()) {
        co_return std::nullopt;
    }
    // A copy: QCoro moves from a non-const lvalue that co_return converts, which would empty the
    // registered hash for the next lookup of the same package (a retry).
    const AVFileHashAndId record = m_fileHashRegistry[*found];
    co_return record;
}

QCoro::Task<void> AliasService::saveDownloadedOwnedAliasModels(QList<AliasModel> aliasModels)
{
    m_downloadedOwnedAliasModels.append(std::move(aliasModels));
    co_return;
}

std::optional<AliasModel> AliasService::firstDownloadedWithVariantId(qint64 orrinAssetVariantId) const
{
    // Several models can share a variant id; the one added first wins. The result is a copy, so
    // clearing the list later does not affect it.
    for (const AliasModel& model : m_downloadedOwnedAliasModels) {
        if (model.orrinAssetVariantId() == orrinAssetVariantId) {
            return model;
        }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<AliasModel>> AliasService::getDownloadedOwnedAliasModel(qint64 orrinAssetVariantId)
{
    co_return firstDownloadedWithVariantId(orrinAssetVariantId);
}

QCoro::Task<std::optional<AliasModel>> AliasService::getDownloadedAliasModelByAliasId(qint64 orrinAliasId)
{
    for (const AliasModel& model : std::as_const(m_downloadedOwnedAliasModels)) {
        if (model.orrinAliasId() == orrinAliasId) {
            co_return model;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<qint64> AliasService::getSRMapPriority(qint64 orrinAssetVariantId)
{
    const std::optional<AliasModel> model = firstDownloadedWithVariantId(orrinAssetVariantId);
    // A missing model is an error here, unlike in getDownloadedOwnedAliasModel, which answers the
    // same search with no value.
    if (!model) {
        throw SRException(QStringLiteral("AVId '%1' not found").arg(orrinAssetVariantId));
    }
    co_return SRAliasTagGetter(model->tagItemList()).getSRMapPriority();
}

QCoro::Task<void> AliasService::clearDownloadedOwnedAliasModels()
{
    m_downloadedOwnedAliasModels.clear();
    co_return;
}

QCoro::Task<void> AliasService::saveImportedOwnedAliasModels(QList<AliasModel> aliasModels)
{
    m_importedOwnedAliasModels.append(std::move(aliasModels));
    co_return;
}

QCoro::Task<void> AliasService::clearImportedOwnedAliasModels()
{
    m_importedOwnedAliasModels.clear();
    co_return;
}

QCoro::Task<void> AliasService::linkAndLoadAllImportedAliasModels()
{
    // A copy: a run may queue more models while this one waits.
    const QList<AliasModel> models = m_importedOwnedAliasModels;
    for (const AliasModel& model : models) {
        std::optional<Alias> alias;
        // The back-end id is tried first. A model without one, or whose id leads to no variant, is
        // looked up by production code, so alias is set before it is saved.
        if (model.orrinAssetVariantId()) {
            alias = co_await m_aliasFactory->fromOrrinAssetVariantId(model);
        }
        if (!alias || !alias->assetVariant()) {
            alias = co_await m_aliasFactory->fromOrrinAssetVariantProductionCode(model);
        }
        // Each alias is saved before the next model is linked. The imported list is left as it is,
        // so a second call without clearImportedOwnedAliasModels goes through the same models
        // again.
        co_await m_aliasRepository->saveAlias(*alias);
    }
}

QCoro::Task<Alias> AliasService::createAndAddAlias(AliasModel aliasModel)
{
    // Looks up by back-end id only; there is no second attempt by production code as in
    // linkAndLoadAllImportedAliasModels.
    Alias alias = co_await m_aliasFactory->fromOrrinAssetVariantId(std::move(aliasModel));
    co_await m_aliasRepository->saveAlias(alias);
    co_return alias;
}

QCoro::Task<QList<Alias>> AliasService::getAllAliases()
{
    const std::vector<Alias> aliases = co_await m_aliasRepository->getAllAliases();
    co_return QList<Alias>(aliases.cbegin(), aliases.cend());
}

QCoro::Task<QStringList> AliasService::getAllAliasProductionCodes()
{
    QStringList codes = co_await m_aliasRepository->getAllAliasProductionCodes();
    co_return codes;
}

QCoro::Task<bool> AliasService::deleteAlias(QString aliasProductionCode)
{
    // Read before the deletion, because the clean-up below needs the alias's variant and the
    // repository no longer has it afterwards.
    const std::optional<Alias> alias = co_await m_aliasRepository->getAlias(aliasProductionCode);
    if (!alias) {
        co_return true;
    }
    Logger().info(LogModule::aliasService, QStringLiteral("Deleting:") + alias->toString());
    co_await m_aliasRepository->deleteAlias(aliasProductionCode);
    // Read after the deletion; otherwise the alias would count as a user of its own variant and
    // nothing would be cleaned up.
    QList<Alias> remaining = co_await getAllAliases();
    QList<Alias> deleted;
    deleted.append(*alias);
    co_await deleteAssetVariant(std::move(remaining), std::move(deleted));
    co_return true;
}

QCoro::Task<void> AliasService::bulkDeleteAliases(QList<QString> aliasProductionCodes)
{
    // A snapshot from before the deletion, to keep the variants of the aliases about to go. Codes
    // that match no alias add nothing to the clean-up.
    const QList<Alias> before = co_await getAllAliases();
    QList<Alias> deleted;
    for (const Alias& alias : before) {
        if (aliasProductionCodes.contains(alias.aliasModel().aliasProductionCode())) {
            deleted << alias;
        }
    }
    co_await m_aliasRepository->bulkDelete(QStringList(aliasProductionCodes));
    QList<Alias> remaining = co_await getAllAliases();
    co_await deleteAssetVariant(std::move(remaining), std::move(deleted));
}

// Takes both lists by value, so they live in this coroutine's frame while the two helpers, which
// take references, are awaited. Two deleted aliases may share a variant: the second pass then
// finds the folder gone and skips it.
QCoro::Task<void> AliasService::deleteAssetVariant(QList<Alias> remainingAliases, QList<Alias> deletedAliases)
{
    for (const Alias& deleted : std::as_const(deletedAliases)) {
        co_await deletePrivateMapFiles(remainingAliases, deleted);
        co_await deleteUnusedVariant(remainingAliases, deleted);
    }
}

QCoro::Task<void> AliasService::deletePrivateMapFiles(
    const QList<Alias>& remainingAliases, const Alias& deleted)
{
    const LocSitMusicMapAsset* map = privateMap(deleted);
    if (!map) {
        co_return;
    }
    const QString& code = map->productionCode();
    // Files of a private map are shared by production code, not by asset id, so this check differs
    // from the one in deleteUnusedVariant.
    const bool stillUsed
        = std::any_of(remainingAliases.cbegin(), remainingAliases.cend(), [&code](const Alias& alias) {
              const LocSitMusicMapAsset* other = privateMap(alias);
              return other && other->productionCode() == code;
          });
    if (stillUsed) {
        co_return;
    }
    // The code comes from a package: as more than one plain name it would reach into another
    // asset's folder.
    SafePath::requirePlainFileName(code);
    // A map with the code AB12 has its files in private/AB12.
    const QString folder = kPrivateFolder + QLatin1Char('/') + code;
    const bool there = co_await m_assetFileManager->existsFile(folder);
    if (!there) {
        co_return;
    }
    Logger().info(LogModule::aliasService,
        QStringLiteral("Deleting private srmap files: ") + map->variantName() + QStringLiteral(" (PC:") + code
            + QLatin1Char(')'));
    co_await m_assetFileManager->deletePath(folder, true);
}

QCoro::Task<void> AliasService::deleteUnusedVariant(
    const QList<Alias>& remainingAliases, const Alias& deleted)
{
    // Without a linked variant there is no back-end id either, so such an alias is treated as
    // private at first; the check for a missing asset id below then ends the work.
    const std::optional<qint64> variantId = backendVariantId(deleted);
    const bool isPrivate = !variantId.has_value();
    const std::optional<UuidValue> id = assetId(deleted);
    const bool stillUsed
        = std::any_of(remainingAliases.cbegin(), remainingAliases.cend(), [&](const Alias& alias) {
              // Private variants have no back-end id, and two missing ids compare equal, so
              // comparing those would make any private alias keep every private variant. They are
              // compared by asset id instead. With back-end id 42, one remaining alias with 42 is
              // enough to keep the variant.
              return isPrivate ? assetId(alias) == id : backendVariantId(alias) == variantId;
          });
    if (stillUsed || !id) {
        co_return;
    }
    // The id comes from a package and names the folder that goes with everything in it.
    SafePath::requireAssetId(id->uuid());
    // The folder goes before the records, so if its deletion throws, the variant's records are
    // still there.
    co_await deleteFolderIfThere(PrivateAssets::assetDirectory(id->uuid(), isPrivate));

    const AssetVariantType type = deleted.assetVariant()->getAssetVariantType();
    Logger().info(LogModule::aliasService,
        QStringLiteral("Deleting asset variant: APC:") + deleted.aliasModel().aliasProductionCode()
            + QStringLiteral(", AVId:") + textOrNull(variantId) + QStringLiteral(", Name: ")
            + deleted.aliasModel().name() + QStringLiteral(", Type: ")
            + enumNameTable(type).valueName(static_cast<int>(type)));
    co_await deleteVariantRecords(id->uuid());
}

QCoro::Task<void> AliasService::deleteFolderIfThere(QString path)
{
    // A missing folder is normal, for instance when an earlier alias in the same run had the same
    // variant.
    const bool there = co_await m_assetFileManager->existsFile(path);
    if (there) {
        co_await m_assetFileManager->deletePath(path, true);
    }
}

QCoro::Task<void> AliasService::deleteVariantRecords(QString assetId)
{
    // The id is deleted from every provider, whatever the variant's type. A new kind of variant
    // with its own provider needs a line here, or its records stay behind.
    const AliasFactory::Providers& providers = m_aliasFactory->providers();
    co_await providers.preset->deletePreset(assetId);
    co_await providers.global->deleteAsset(assetId);
    co_await providers.sound->deleteAsset(assetId);
    co_await providers.local->deleteAsset(assetId);
    co_await providers.music->deleteAsset(assetId);
    co_await providers.skin->deleteAsset(assetId);
    co_await providers.configuration->deleteConfiguration(assetId);
    co_await providers.universe->deleteUniverse(assetId);
}

QCoro::Task<void> AliasService::deleteAllPrivateAliases()
{
    // The repository gives unlinked aliases through a separate call, so both lists are joined to
    // reach every private alias. The result is a copy that the deletions below do not change.
    std::vector<Alias> all = co_await m_aliasRepository->getAllAliases();
    const std::vector<Alias> unlinked = m_aliasRepository->getUnlinkedAliases();
    all.insert(all.end(), unlinked.cbegin(), unlinked.cend());

    bool hadMap = false;
    for (const Alias& alias : all) {
        const AliasModel& model = alias.aliasModel();
        if (!model.aliasIsPrivate()) {
            continue;
        }
        Logger().info(LogModule::aliasService,
            QStringLiteral("Deleting private alias: ") + model.name() + QStringLiteral(" (")
                + model.aliasProductionCode() + QLatin1Char(')'));
        // Each call reads the remaining aliases again, so when two private aliases share a
        // variant, the first deletion keeps it and the second removes it.
        co_await deleteAlias(model.aliasProductionCode());
        // The variant can still be examined after the deletion because this loop holds its own
        // copy of the alias.
        hadMap = hadMap || dynamic_cast<const LocSitMusicMapAsset*>(alias.assetVariant().get()) != nullptr;
    }
    // Marked once, after all deletions, and only if at least one deleted alias had a map.
    if (hadMap) {
        co_await SRMapRebuildMarker::markPublicSRMapsDirtyViaRepository(*m_aliasRepository);
    }
}

} // namespace sonorell
