/*
 * Takes a package from zip to installed content. A zip is unpacked into a folder below a temporary
 * root that is made on first use and guarded by a lock file beside it; the sorted files then yield
 * the container document, whose asset type picks the worker. The kind worker runs first and the
 * always-run worker second, while meta packages go to a handler that shares the same worker
 * objects. File work that may block is moved off the event loop, so state such as the temporary
 * root has to be checked again after a suspension. A reset removes the root and gives up the lock,
 * in that order.
 */
#include "common/services/content_install_service/content_install_service.h"

#include "common/data_providers/file_manager/base_file_manager.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/models/meta/asset_meta_block.h"
#include "common/models/meta/content_document.h"
#include "common/models/preset_data/preset_data.h"
#include "common/services/content_install_service/meta_asset_sr_config_handler.h"
#include "common/services/content_install_service/meta_asset_sr_map_handler.h"
#include "common/services/content_install_service/meta_asset_sr_universe_handler.h"
#include "common/services/content_install_service/preset_json_upgrader.h"
#include "common/utils/app_paths.h"
#include "common/utils/background_task.h"
#include "common/utils/file/capped_file.h"
#include "common/utils/file/directory_extension.h"
#include "common/utils/file/file_comparator.h"
#include "common/utils/file/file_extension.h"
#include "common/utils/safe_path.h"
#include "utils/logger/logger.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <algorithm>

namespace sonorell {

namespace {

const QString kTemporaryFolder = QStringLiteral("sr_temp");
// Beside each service's root: "<root>.lock".
const QString kLockSuffix = QStringLiteral(".lock");
// The file QLockFile itself takes for a moment while it removes a stale lock.
const QString kRemovalLockSuffix = QStringLiteral(".rmlock");

// QFileInfo::exists follows links and is false for a link whose target is gone. The second test
// finds such a link too, so that it is removed instead of standing in the way of a new folder.
bool isThere(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A line for the log, written once back on the event loop (the logger belongs to it).
struct LogLine {
    bool warning;
    QString text;
};

// What earlier runs left: every entry but the roots whose lock a running service holds.
void removeLeftoversOfEarlierRuns(const QString& temporaryFolder, QList<LogLine>& log)
{
    const QDir folder(temporaryFolder);
    QStringList names;
    // Hidden and System widen the listing to entries that Qt otherwise leaves out, among them
    // links with a missing target.
    for (const QFileInfo& entry : folder.entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        QString name = entry.fileName();
        if (name.endsWith(kRemovalLockSuffix)) {
            continue;
        }
        // A folder and its lock count as one entry: "install-a1" and "install-a1.lock" both give
        // "install-a1", which is listed once. A lock without a folder gives its name as well, so
        // that the pass below can clear it.
        if (name.endsWith(kLockSuffix)) {
            name.chop(kLockSuffix.size());
        }
        if (!names.contains(name)) {
            names << name;
        }
    }
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        QLockFile lock(path + kLockSuffix);
        // Only a lock whose process is gone is stale, however long a running service holds it.
        lock.setStaleLockTime(0);
        // Does not wait: a lock that cannot be had at once means that the entry is in use, and it
        // is left alone.
        if (!lock.tryLock(0)) {
            continue;
        }
        // Each entry has its own try block, so one that cannot be removed is noted for the log and
        // the sweep goes on with the next.
        try {
            if (isThere(path)) {
                removeEntryRecursively(path);
                log.append({ false, QStringLiteral("Removed what an earlier install run left: ") + path });
            }
        } catch (...) {
            log.append({ true,
                QStringLiteral("Could not remove what an earlier install run left: ") + path
                    + QStringLiteral(", exception:") + errorText(std::current_exception()) });
        }
        // Given up only after the removal, so that no other sweep works on the same entry
        // meanwhile. Unlocking also deletes the lock file.
        lock.unlock();
    }
}

// A service's own folder below the install temporary folder, and the lock that tells other
// services that it is in use.
struct TemporaryRoot {
    std::shared_ptr<QTemporaryDir> folder;
    std::shared_ptr<QLockFile> lock;
    QList<LogLine> log;
};

// Runs on a background thread, so it touches no member and does not log; it returns the folder,
// the lock and the log lines together.
TemporaryRoot makeTemporaryRoot(const QString& parent)
{
    if (!QDir().mkpath(parent)) {
        throw FileSystemException(QStringLiteral("Create failed: ") + parent);
    }
    QList<LogLine> log;
    // The sweep comes before the new folder is made, since it would take a folder without a held
    // lock for a leftover.
    removeLeftoversOfEarlierRuns(parent, log);
    auto root = std::make_shared<QTemporaryDir>(QDir(parent).filePath(QStringLiteral("install-XXXXXX")));
    if (!root->isValid()) {
        throw FileSystemException(QStringLiteral("Create failed: ") + root->errorString());
    }
    // From here on dropping the last pointer no longer deletes the folder. Whoever gives it up has
    // to remove it explicitly, as the failure branch below, reset and the losing side in
    // ensureTemporaryRoot do.
    root->setAutoRemove(false);
    // The lock lies beside the folder and not in it, so it can stay held while the folder is being
    // deleted.
    auto lock = std::make_shared<QLockFile>(root->path() + kLockSuffix);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        root->remove();
        throw FileSystemException(QStringLiteral("Create failed: ") + root->path() + kLockSuffix);
    }
    return { std::move(root), std::move(lock), std::move(log) };
}

} // namespace

ContentInstallService::ContentInstallService(std::shared_ptr<const FileExtractor> fileExtractor,
    std::shared_ptr<IPresetDataDataProvider> presetDataProvider, Workers workers)
    : m_fileExtractor(std::move(fileExtractor))
    , m_presetDataProvider(std::move(presetDataProvider))
    , m_workers(std::move(workers))
{
    // The handlers share the worker objects held in m_workers. The map and universe handlers also
    // get the always-run worker, because meta packages do not pass through installWithKindWorker;
    // the config handler gets none.
    m_metaAssetHandler.registerApplication(MetaAssetType::srmap,
        std::make_shared<MetaAssetSRMapHandler>(m_workers.musicMap, m_workers.alwaysRun));
    m_metaAssetHandler.registerApplication(
        MetaAssetType::srconfig, std::make_shared<MetaAssetSRConfigHandler>(m_workers.config));
    m_metaAssetHandler.registerApplication(MetaAssetType::universe,
        std::make_shared<MetaAssetSRUniverseHandler>(m_workers.universe, m_workers.alwaysRun));
}

ContentInstallService::~ContentInstallService()
{
    reset();
}

QCoro::Task<InstallResult> ContentInstallService::extractAndMovingWorker(
    std::shared_ptr<DownloadedInstallCandidate> candidate)
{
    const QString zipPath = candidate->filePath;
    const QString packageName = fileBaseNameWithoutExtension(zipPath);
    const QString root = co_await ensureTemporaryRoot();
    // The name of a private zip comes from the user.
    const QString packageFolder = SafePath::resolveInside(root, packageName);
    // A folder of the same name can remain from an install that failed earlier in this run. It is
    // removed first, so that its files do not mix with those of the new package. The path is
    // captured by value because the lambda runs on another thread.
    const auto preparing = [packageFolder] {
        if (isThere(packageFolder)) {
            removeEntryRecursively(packageFolder);
        }
        if (!QDir().mkpath(packageFolder)) {
            throw FileSystemException(QStringLiteral("Create failed: ") + packageFolder);
        }
    };
    co_await runInBackground(preparing);
    co_await m_fileExtractor->extract(zipPath, packageFolder);
    const InstallResult result = co_await movingWorker(candidate, packageFolder);
    // Reached for every result that is returned, failed checks included, but not when an exception
    // leaves the extraction or the install.
    co_await removeEntryRecursivelyOffThread(packageFolder);
    co_return result;
}

QCoro::Task<InstallResult> ContentInstallService::movingWorker(
    std::shared_ptr<DownloadedInstallCandidate> candidate, QString folder)
{
    Logger().info(LogModule::installer, QStringLiteral("Moving worker start"));
    QStringList subFiles = DirectoryExtension::getSubFiles(folder);
    // The three-way sorter becomes a less-than test by comparing with zero. The order matters
    // because the container document is expected in first place; the stable sort keeps files that
    // rank equal in the order they were listed.
    std::stable_sort(subFiles.begin(), subFiles.end(),
        [](const QString& a, const QString& b) { return srcontainerSubFolderSorter(a, b) < 0; });
    // The empty test has to come first, as first() must not be called on an empty list.
    if (subFiles.isEmpty() || !TypeCheck::isSRasset(subFiles.first())) {
        throw InvalidSRContainerException(folder);
    }
    const QString packageName = fileBaseNameWithoutExtension(folder);
    const QString srassetFile = subFiles.first();

    Json srassetJson = CappedFile::readJsonObject(srassetFile);
    const std::optional<AssetType> assetType
        = AssetMetaBlock::fromJson(ContentDocument::documentOrMetaBlock(srassetJson)).assetType();
    // Only a document that yields no asset type at all throws here. One that yields the type
    // unknown goes on to dispatch and ends with the result unknown.
    if (!assetType) {
        throw ContentInstallException(srassetFile, QStringLiteral("The assetType names no asset type."));
    }
    Logger().info(LogModule::installer,
        QStringLiteral("Installing asset type: ") + asString(*assetType) + QStringLiteral(", AssetZipFile: ")
            + packageName + QStringLiteral(", srassetFile: ") + srassetFile);
    const InstallResult result = co_await dispatch(
        *assetType, std::move(candidate), packageName, srassetFile, subFiles, std::move(srassetJson));
    Logger().info(LogModule::installer, QStringLiteral("Moving worker end"));
    co_return result;
}

QCoro::Task<InstallResult> ContentInstallService::dispatch(AssetType assetType,
    std::shared_ptr<DownloadedInstallCandidate> candidate, QString packageName, QString srassetFile,
    QStringList subFiles, Json srassetJson)
{
    // Set by each case that reaches the end of the switch; the meta and unknown cases return from
    // within it.
    std::shared_ptr<IInstallWorker> kindWorker;
    switch (assetType) {
    case AssetType::global:
        kindWorker = m_workers.global;
        break;
    case AssetType::music:
        kindWorker = m_workers.music;
        break;
    case AssetType::local:
        kindWorker = m_workers.local;
        break;
    case AssetType::sound:
        kindWorker = m_workers.sound;
        break;
    case AssetType::preset:
        kindWorker = m_workers.preset;
        break;
    case AssetType::skin:
        kindWorker = m_workers.skin;
        break;
    // Returns without the common path below, so the always-run worker is not called from here. The
    // document is passed along because the handler, unlike the kind workers, takes the parsed JSON
    // too.
    case AssetType::meta: {
        const InstallResult result = co_await m_metaAssetHandler.process(std::move(candidate),
            std::move(packageName), std::move(srassetFile), std::move(subFiles), std::move(srassetJson));
        co_return result;
    }
    // Neither a kind worker nor the always-run worker sees such a package.
    case AssetType::unknown:
        co_return InstallResult::unknown;
    }
    const InstallResult result = co_await installWithKindWorker(
        std::move(kindWorker), std::move(candidate), packageName, srassetFile, subFiles);
    co_return result;
}

QCoro::Task<InstallResult> ContentInstallService::installWithKindWorker(
    std::shared_ptr<IInstallWorker> worker, std::shared_ptr<DownloadedInstallCandidate> candidate,
    QString packageName, QString srassetFile, QStringList subFiles)
{
    // The arguments are copied here because the second call needs them again and may then move
    // them. A verdict such as failed checks does not stop the always-run worker, but an exception
    // from the kind worker does.
    const InstallResult result = co_await worker->install(candidate, packageName, srassetFile, subFiles);
    // Runs for its effects alone: its verdict never changes the package's.
    co_await m_workers.alwaysRun->install(
        std::move(candidate), std::move(packageName), std::move(srassetFile), std::move(subFiles));
    co_return result;
}

QCoro::Task<void> ContentInstallService::finalizeMapInstall()
{
    // Only the music map worker has such a closing step; the others are done when their install
    // returns.
    co_await m_workers.musicMap->finalizeInstall();
}

QCoro::Task<void> ContentInstallService::installUserPresetFromDocument(QString file)
{
    // The resolver captures this service, which therefore has to outlive the upgrade.
    auto reading = readUserPresetDocument(CappedFile::readJsonObject(file),
        [this](std::int64_t aliasId) { return resolveAliasProductionCodeViaOrrinQuery(aliasId); });
    const PresetData preset = co_await std::move(reading);
    // Stored under the preset's own uuid, not under the file name, and only after the whole
    // document was upgraded and read; an error before that leaves the store untouched.
    co_await m_presetDataProvider->create(preset.uuid().toString(), preset);
}

QCoro::Task<PresetData> ContentInstallService::readUserPresetDocument(
    Json document, AliasCodeResolver resolver)
{
    // Lives in the coroutine frame and owns the resolver, so both last until the awaited upgrade
    // has finished.
    const PresetJsonUpgrader upgrader(std::move(resolver));
    const PresetJsonUpgradeResult upgraded = co_await upgrader.upgrade(std::move(document));
    co_return PresetData::fromJson(upgraded.json);
}

QCoro::Task<std::optional<QString>> ContentInstallService::resolveAliasProductionCodeViaOrrinQuery(
    std::int64_t aliasId)
{
    const std::optional<QString> code = co_await m_catalogue.aliasProductionCode(aliasId);
    co_return code;
}

void ContentInstallService::reset()
{
    // Makes a second reset, or one before the first zip, do nothing; the destructor relies on this
    // after an explicit reset.
    if (!m_temporaryRoot) {
        return;
    }
    // Copied first, since the folder object is dropped before the deletion. The member is thus
    // empty even when the deletion fails, and the next zip gets a fresh root instead of a
    // half-deleted one.
    const QString path = m_temporaryRoot->path();
    m_temporaryRoot->setAutoRemove(false);
    m_temporaryRoot.reset();
    try {
        if (isThere(path)) {
            removeEntryRecursively(path);
        }
    } catch (...) {
        // Logged and not passed on, because the destructor runs this code and an exception leaving
        // a destructor would end the program.
        Logger().error(LogModule::installer,
            QStringLiteral("ContentInstallService reset:delete path:") + path + QStringLiteral(", exception:")
                + errorText(std::current_exception()));
    }
    // Released only now: what a failed delete left is a leftover for the next sweep.
    m_temporaryRootLock.reset();
}

std::optional<QString> ContentInstallService::temporaryRoot() const
{
    return m_temporaryRoot ? std::optional<QString>(m_temporaryRoot->path()) : std::nullopt;
}

QCoro::Task<QString> ContentInstallService::ensureTemporaryRoot()
{
    // The first of two checks. While the root is being made, this coroutine is suspended and
    // another package may enter here too, so each makes a root and the check after the wait picks
    // the one to keep.
    if (!m_temporaryRoot) {
        const QString cache = co_await getApplicationCacheDirectory();
        const QString parent = QDir(cache).filePath(kTemporaryFolder);
        // Removing leftovers and taking the lock (which waits for the disk) would hold the event
        // loop for as long as a busy disk takes.
        const auto making = [parent] { return makeTemporaryRoot(parent); };
        TemporaryRoot made = co_await runInBackground(making);
        for (const LogLine& line : made.log) {
            if (line.warning) {
                Logger().warning(LogModule::installer, line.text);
            } else {
                Logger().info(LogModule::installer, line.text);
            }
        }
        // Another package of this service may have made one meanwhile: that one stays.
        if (!m_temporaryRoot) {
            // Folder and lock move in together, so that a kept root never stands without its lock.
            m_temporaryRoot = std::move(made.folder);
            m_temporaryRootLock = std::move(made.lock);
        } else {
            made.lock->unlock();
            // Needed explicitly, as automatic removal was switched off when the folder was made.
            made.folder->remove();
        }
    }
    // No suspension lies between the check and this read, so the pointer is set here: by an
    // earlier call, by this one or by the package that was faster.
    co_return m_temporaryRoot->path();
}

} // namespace sonorell
