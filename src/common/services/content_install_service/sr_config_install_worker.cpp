/*
 * Turns the .srconfig file of a package into one stored configuration record. The install reads
 * the configuration from that file, the hash and variant id from the alias service and the
 * production code from the package's meta file, merges them into a copy and writes it under the
 * configuration's uuid. The write comes after all the reads, so an exception on the way leaves the
 * stored record as it was.
 */
#include "common/services/content_install_service/sr_config_install_worker.h"

#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/models/meta/asset_meta_block.h"
#include "common/models/meta/content_document.h"
#include "common/utils/file/capped_file.h"
#include "common/utils/file/file_extension.h"
#include "utils/logger/logger.h"

#include <algorithm>

namespace sonorell {

SRConfigInstallWorker::SRConfigInstallWorker(std::shared_ptr<IAliasService> aliasService,
    std::shared_ptr<IConfigurationDataProvider> configurationDataProvider)
    : m_aliasService(std::move(aliasService))
    , m_configurationDataProvider(std::move(configurationDataProvider))
{
}

QCoro::Task<InstallResult> SRConfigInstallWorker::install(
    std::shared_ptr<DownloadedInstallCandidate> /*candidate*/, QString packageName, QString srassetFile,
    QStringList subFiles)
{
    // The first match is used; a second .srconfig file in the same package is ignored.
    const auto configFile = std::find_if(subFiles.cbegin(), subFiles.cend(), &TypeCheck::isSRconfig);
    if (configFile == subFiles.cend()) {
        throw ContentInstallException(srassetFile, QStringLiteral("The package holds no .srconfig file"));
    }
    // Only the "config" entry: whatever else the document carries is not the configuration's.
    const Json document = CappedFile::readJsonObject(*configFile);
    Json config = Json::object();
    config[ContentDocument::kConfigKey] = ContentDocument::body(document, ContentDocument::kConfigKey);
    const ConfigurationAsset read = ConfigurationAsset::fromJson(config);

    // The record may be missing: the configuration is then installed with neither hash nor variant
    // id.
    const std::optional<AVFileHashAndId> record
        = co_await m_aliasService->getDownloadedAssetVariantFileHashAndId(packageName);
    const std::optional<QString> productionCode
        = AssetMetaBlock::fromJson(ContentDocument::metaBlock(CappedFile::readJsonObject(srassetFile)))
              .productionCode();
    const ConfigurationAsset configuration
        = read.copyWith(record ? std::optional<QString>(record->fileHash) : std::nullopt,
            record ? std::optional<qint64>(record->assetVariantId) : std::nullopt, productionCode);

    const QString id = configuration.uuid().toString();
    const std::optional<ConfigurationAsset> stored = co_await m_configurationDataProvider->read(id);
    // The first install of a uuid creates the record, and a later one with the same uuid updates
    // it.
    if (stored) {
        co_await m_configurationDataProvider->update(id, configuration);
    } else {
        co_await m_configurationDataProvider->create(id, configuration);
    }
    Logger().info(LogModule::installer, QStringLiteral("SRConfig successfully installed: ") + id);
    co_return InstallResult::installed;
}

} // namespace sonorell
