/*
 * Installs one asset package from the install folder, with the same steps for five asset kinds.
 * The document is read into the kind's model, the missing variant id marks it as private, and its
 * id then names both the stored files and the record. Private packages pass through the guard
 * before anything is stored. The file manager gets the record write as a callback, which ties the
 * record to the file swap.
 */
#include "common/services/content_install_service/import_asset_install_worker.h"

#include "common/models/global_asset/global_asset.h"
#include "common/models/local_asset/local_asset.h"
#include "common/models/music_asset/music_asset.h"
#include "common/models/skin_asset/skin_asset.h"
#include "common/models/sound_asset/sound_asset.h"
#include "common/utils/file/capped_file.h"
#include "common/utils/file/file_extension.h"
#include "common/utils/private_assets.h"
#include "common/utils/safe_path.h"

namespace sonorell {

template <typename Asset>
ImportAssetInstallWorker<Asset>::ImportAssetInstallWorker(std::shared_ptr<IAssetFileManager> fileManager,
    std::shared_ptr<IAssetVariantDataProvider<Asset>> dataProvider,
    std::shared_ptr<PrivateInstallGuard> guard)
    : m_fileManager(std::move(fileManager))
    , m_dataProvider(std::move(dataProvider))
    , m_guard(std::move(guard))
{
}

template <typename Asset>
QCoro::Task<InstallResult> ImportAssetInstallWorker<Asset>::install(
    std::shared_ptr<DownloadedInstallCandidate> /*candidate*/, QString /*packageName*/, QString srassetFile,
    QStringList subFiles)
{
    // The second copyWith argument comes from the document's file name, so a file named
    // Foo.srasset gives Foo whatever its JSON says.
    const Asset read = Asset::fromJson(CappedFile::readJsonObject(srassetFile))
                           .copyWith(std::nullopt, fileBaseNameWithoutExtension(srassetFile));
    // Judged on the model as read. A private asset gets an id derived from its own, and from here
    // on the derived id is used for files and record alike.
    const bool isPrivate = !read.orrinAssetVariantId();
    const Asset asset = isPrivate ? read.copyWith(PrivateAssets::privateAssetUuid(*read.id())) : read;
    const QString assetId = asset.id()->toString();
    // Everything that can refuse the package is judged before the guard deletes the aliases it
    // takes over: a refused package must leave them installed.
    SafePath::requireAssetId(assetId);
    // A package with a variant id skips the guard, so it needs no alias documents and takes over
    // no aliases here.
    if (isPrivate) {
        co_await m_guard->prepareBeforeStore(srassetFile, subFiles);
    }
    // A record that cannot be written brings the former files back (see the download workers).
    const std::shared_ptr<IAssetVariantDataProvider<Asset>> provider = m_dataProvider;
    // Captures copies, not this or references, so the callback stays valid for as long as the file
    // manager holds it. It returns the task of create, which lets the store step wait for the
    // write and see it fail.
    const IAssetFileManager::AfterSwap writeRecord
        = [provider, assetId, asset] { return provider->create(assetId, asset); };
    co_await m_fileManager->store(subFiles, assetId, isPrivate, writeRecord);
    co_return InstallResult::installed;
}

// The member definitions live in this file, and the header declares these instantiations extern. A
// new asset kind needs a line in both places, or its worker will not link.
template class ImportAssetInstallWorker<GlobalAsset>;
template class ImportAssetInstallWorker<MusicAsset>;
template class ImportAssetInstallWorker<LocalAsset>;
template class ImportAssetInstallWorker<SoundAsset>;
template class ImportAssetInstallWorker<SkinAsset>;

} // namespace sonorell
