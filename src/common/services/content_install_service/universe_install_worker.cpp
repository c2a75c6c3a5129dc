/*
 * Installs the universe that a package carries. It reads the universe from the .sruniverse file,
 * completes it with production code, tags, hash and variant id, stores the package's files and
 * then replaces the stored records. The checks come before the first write, so a package refused
 * by one of them changes neither files nor records. A missing alias model is returned as a failed
 * result while the other refusals are thrown, so a caller has to handle both.
 */
#include "common/services/content_install_service/universe_install_worker.h"

#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/models/meta/asset_meta_block.h"
#include "common/models/meta/content_document.h"
#include "common/services/content_install_service/install_worker_mixin.h"
#include "common/utils/file/capped_file.h"
#include "common/utils/file/file_extension.h"
#include "utils/logger/logger.h"

#include <algorithm>

namespace sonorell {

UniverseInstallWorker::UniverseInstallWorker(std::shared_ptr<IAliasService> aliasService,
    std::shared_ptr<IAliasRepository> aliasRepository, std::shared_ptr<IAssetFileManager> fileManager,
    std::shared_ptr<IUniverseDataProvider> universeDataProvider)
    : m_aliasService(std::move(aliasService))
    , m_aliasRepository(std::move(aliasRepository))
    , m_fileManager(std::move(fileManager))
    , m_universeDataProvider(std::move(universeDataProvider))
{
}

QCoro::Task<InstallResult> UniverseInstallWorker::install(
    std::shared_ptr<DownloadedInstallCandidate> /*candidate*/, QString packageName, QString srassetFile,
    QStringList subFiles)
{
    const auto universeFile = std::find_if(subFiles.cbegin(), subFiles.cend(), &TypeCheck::isSRuniverse);
    if (universeFile == subFiles.cend()) {
        throw ContentInstallException(srassetFile, QStringLiteral("The package holds no .sruniverse file"));
    }
    const Universe read = Universe::fromJson(CappedFile::readJsonObject(*universeFile));

    const std::optional<AVFileHashAndId> record
        = co_await m_aliasService->getDownloadedAssetVariantFileHashAndId(packageName);
    // The record is required because its variant id is the key of the alias lookup below and its
    // hash becomes part of the universe.
    if (!record) {
        throw ContentInstallException(srassetFile,
            QStringLiteral("No file hash and id registered for package \"") + packageName + QLatin1Char('"'));
    }
    const std::optional<QString> productionCode
        = AssetMetaBlock::fromJson(ContentDocument::metaBlock(CappedFile::readJsonObject(srassetFile)))
              .productionCode();
    // The alias model is needed for its tags, which are copied into the universe.
    const std::optional<AliasModel> aliasModel = co_await InstallWorkerMixin::findAliasModel(
        *m_aliasService, *m_aliasRepository, record->assetVariantId);
    if (!aliasModel) {
        Logger().warning(LogModule::installer, packageName + QStringLiteral(" aliasModel == null"));
        co_return InstallResult::failed;
    }

    const Universe universe
        = read.copyWith(productionCode, aliasModel->tags(), record->fileHash, record->assetVariantId);
    // The id is optional and is dereferenced for the file store next, so this test must stay ahead
    // of that call.
    if (!universe.id()) {
        throw ContentInstallException(srassetFile, QStringLiteral("The universe has no id"));
    }
    // The files go first: if storing them throws, the earlier universes of the tag are still on
    // record.
    co_await m_fileManager->store(subFiles, universe.id()->toString());
    // The universes of the tag go in the same write as the new record: an error between the two
    // would otherwise leave none.
    co_await m_universeDataProvider->replaceByTag(universe);
    co_return InstallResult::installed;
}

} // namespace sonorell
