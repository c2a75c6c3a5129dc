/*
 * Installs one package whose model type is the template argument. The container document and the
 * file-hash record of the package are merged into one asset model, which the health checks then
 * judge. Only a passed verdict reaches the file manager, which stores the files and calls back to
 * write the record. A failed check is a normal result that is logged and mapped, whereas a missing
 * required record or a refused id ends the install with an exception.
 */
#include "common/services/content_install_service/asset_install_worker.h"

#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/models/global_asset/global_asset.h"
#include "common/models/local_asset/local_asset.h"
#include "common/models/music_asset/music_asset.h"
#include "common/models/skin_asset/skin_asset.h"
#include "common/models/sound_asset/sound_asset.h"
#include "common/utils/file/capped_file.h"
#include "common/utils/file/file_extension.h"
#include "common/utils/safe_path.h"
#include "utils/logger/logger.h"

namespace sonorell {

template <typename Asset>
AssetInstallWorker<Asset>::AssetInstallWorker(QList<SRIHealthCheckType> checkTypes,
    std::shared_ptr<IAliasService> aliasService, std::shared_ptr<IAssetFileManager> fileManager,
    std::shared_ptr<IAssetVariantDataProvider<Asset>> dataProvider, Rules rules)
    : InstallWorkerMixin(std::move(checkTypes))
    , m_aliasService(std::move(aliasService))
    , m_fileManager(std::move(fileManager))
    , m_dataProvider(std::move(dataProvider))
    , m_rules(rules)
{
}

template <typename Asset>
QCoro::Task<InstallResult> AssetInstallWorker<Asset>::install(
    std::shared_ptr<DownloadedInstallCandidate> candidate, QString packageName, QString srassetFile,
    QStringList subFiles)
{
    // The asset takes its name from the file name of the container document, while the file-hash
    // record is looked up under the package name.
    const QString assetName = fileBaseNameWithoutExtension(srassetFile);
    const Json document = CappedFile::readJsonObject(srassetFile);
    const std::optional<AVFileHashAndId> record
        = co_await m_aliasService->getDownloadedAssetVariantFileHashAndId(packageName);
    // Decided before the model is built and checked, so a package without its required record
    // fails with nothing stored. Where the rule is off, the install goes on without hash and
    // variant id.
    if (!record && m_rules.requiresFileHashRecord) {
        throw ContentInstallException(srassetFile,
            QStringLiteral("No file hash and id registered for package \"") + packageName + QLatin1Char('"'));
    }
    // Shared and immutable, because both the checks and the record callback below hold on to the
    // same model across suspensions.
    const auto asset = std::make_shared<const Asset>(Asset::fromJson(document).copyWith(std::nullopt,
        assetName, record ? std::optional<QString>(record->fileHash) : std::nullopt,
        record ? std::optional<qint64>(record->assetVariantId) : std::nullopt));
    // The id names the asset's folder: a hostile one is refused before the checks and their
    // cures touch anything.
    const QString assetId = asset->id()->toString();
    SafePath::requireAssetId(assetId);

    const std::shared_ptr<SRIAssetIntegrityServiceResult> verdict
        = co_await checkAndCure(asset, candidate, packageName, subFiles, document);
    const SRIHealthCheckResultState state = verdict->getResult();
    if (state == SRIHealthCheckResultState::passed) {
        // The record is written between the swap and the removal of the former files: when it
        // fails, those come back and the installed version stays whole.
        const std::shared_ptr<IAssetVariantDataProvider<Asset>> provider = m_dataProvider;
        // The callback captures the provider, id and model by value rather than this worker, so
        // what it needs stays alive for as long as the file manager keeps the callback.
        const IAssetFileManager::AfterSwap writeRecord
            = [provider, assetId, asset] { return provider->create(assetId, *asset); };
        co_await m_fileManager->store(subFiles, assetId, false, writeRecord);
    } else {
        // Every state other than passed lands here: no files and no record are stored, and the
        // caller learns the outcome from the mapped result alone. The rule changes only the log
        // level.
        const QString text = QStringLiteral("Could not install asset with fileName \"") + packageName
            + QStringLiteral("\" because of failed health checks!");
        if (m_rules.failedChecksAreErrors) {
            Logger().error(LogModule::installer, text);
        } else {
            Logger().warning(LogModule::installer, text);
        }
    }
    co_return mapToInstallResult(state);
}

// The member definitions are visible only in this translation unit and the header declares these
// instantiations extern. A further kind therefore needs a line in both places, or the program does
// not link.
template class AssetInstallWorker<GlobalAsset>;
template class AssetInstallWorker<MusicAsset>;
template class AssetInstallWorker<LocalAsset>;
template class AssetInstallWorker<SoundAsset>;
template class AssetInstallWorker<SkinAsset>;

} // namespace sonorell
