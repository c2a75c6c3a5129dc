/*
 * Turns a downloaded .srpreset file into a stored preset record. The document is first upgraded,
 * with this worker resolving old alias ids, then parsed and passed to the health checks. After
 * that the alias service and repository supply the variant id, file hash and alias model that are
 * merged into a copy of the preset. Storing the record is the last step, so a failed lookup or an
 * exception before it leaves no new record.
 */
#include "common/services/content_install_service/preset_install_worker.h"

#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/models/meta/asset_meta_block.h"
#include "common/models/meta/content_document.h"
#include "common/services/content_install_service/preset_json_upgrader.h"
#include "common/utils/alias_tag_handling/sr_alias_tag.h"
#include "common/utils/alias_tag_handling/sr_category.h"
#include "common/utils/file/capped_file.h"
#include "common/utils/file/file_extension.h"
#include "utils/logger/logger.h"

#include <algorithm>

namespace sonorell {

PresetInstallWorker::PresetInstallWorker(QList<SRIHealthCheckType> checkTypes,
    std::shared_ptr<IAliasService> aliasService, std::shared_ptr<IAliasRepository> aliasRepository,
    std::shared_ptr<IPresetDataDataProvider> presetDataProvider)
    : InstallWorkerMixin(std::move(checkTypes))
    , m_aliasService(std::move(aliasService))
    , m_aliasRepository(std::move(aliasRepository))
    , m_presetDataProvider(std::move(presetDataProvider))
{
}

QCoro::Task<InstallResult> PresetInstallWorker::install(std::shared_ptr<DownloadedInstallCandidate> candidate,
    QString packageName, QString srassetFile, QStringList subFiles)
{
    // The first matching file is used; further .srpreset files in the package are not read.
    const auto presetFile = std::find_if(subFiles.cbegin(), subFiles.cend(), &TypeCheck::isSRpreset);
    if (presetFile == subFiles.cend()) {
        throw ContentInstallException(srassetFile, QStringLiteral("The package holds no .srpreset file"));
    }
    const Json document = CappedFile::readJsonObject(srassetFile);
    const std::optional<QString> productionCode
        = AssetMetaBlock::fromJson(ContentDocument::metaBlock(document)).productionCode();

    // The callback holds this worker by pointer, so the worker must outlive the awaited upgrade.
    const PresetJsonUpgrader upgrader(
        [this](std::int64_t aliasId) { return resolveAliasProductionCode(aliasId); });
    const PresetJsonUpgradeResult upgraded
        = co_await upgrader.upgrade(CappedFile::readJsonObject(*presetFile));
    // Parsing must follow the upgrade: upgraded.json carries production codes where older
    // documents have integer ids.
    const auto preset = std::make_shared<const PresetData>(PresetData::fromJson(upgraded.json));

    // The checks of presets cure what they find; their verdict decides nothing here.
    co_await checkAndCure(preset, candidate, packageName, subFiles, document);

    const std::optional<AVFileHashAndId> record
        = co_await m_aliasService->getDownloadedAssetVariantFileHashAndId(packageName);
    // A missing record ends in a failed result with a warning, whereas a package without a preset
    // file raises an exception.
    if (!record) {
        Logger().warning(LogModule::installer, packageName + QStringLiteral(" fileHashAndId == null"));
        co_return InstallResult::failed;
    }
    const std::optional<AliasModel> aliasModel
        = co_await findAliasModel(*m_aliasService, *m_aliasRepository, record->assetVariantId);
    if (!aliasModel) {
        Logger().warning(LogModule::installer, packageName + QStringLiteral(" aliasModel == null"));
        co_return InstallResult::failed;
    }

    // Tags come from the alias model, and the factory category is added only when absent. Tags a,
    // a, b become a, b, factory; a list that already has the factory tag keeps just one.
    QStringList tags = aliasModel->tags();
    tags.removeDuplicates();
    const QString factory = createKeyValueString(SRAliasTag::category, categoryText(SRCategory::factory));
    if (!tags.contains(factory)) {
        tags << factory;
    }
    PresetData::Changes changes;
    changes.aliasProductionCode = aliasModel->aliasProductionCode();
    changes.tagsAsStringList = tags;
    changes.assetVariantId = record->assetVariantId;
    changes.orrinAssetVariantHash = record->fileHash;
    changes.orrinAssetVariantProductionCode = productionCode;
    const PresetData installed = preset->copyWith(changes);
    // The preset's own uuid is the storage key, not the package name or the variant id.
    co_await m_presetDataProvider->create(installed.uuid().toString(), installed);
    co_return InstallResult::installed;
}

QCoro::Task<std::optional<QString>> PresetInstallWorker::resolveAliasProductionCode(std::int64_t aliasId)
{
    const std::optional<AliasModel> downloaded
        = co_await m_aliasService->getDownloadedAliasModelByAliasId(aliasId);
    // A downloaded model with an empty code counts as no answer, so the catalogue is still asked.
    if (downloaded && !downloaded->aliasProductionCode().isEmpty()) {
        co_return downloaded->aliasProductionCode();
    }
    const std::optional<QString> fromCatalogue = co_await m_catalogue.aliasProductionCode(aliasId);
    co_return fromCatalogue;
}

} // namespace sonorell
