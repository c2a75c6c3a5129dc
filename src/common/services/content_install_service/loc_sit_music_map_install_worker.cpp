/*
 * Collects map rows package by package and rebuilds the music-map table once per run. install
 * looks up the package's download record, reads its metadata and CSV rows and runs the health
 * checks; on a passed result it keeps the rows in m_runEntries and the variant in m_runAssets.
 * finalizeInstall belongs after the last install of the run: it merges the kept rows with the
 * private ones, hands them over together with the matching aliases, and then empties both
 * containers.
 */
#include "common/services/content_install_service/loc_sit_music_map_install_worker.h"

#include "common/data_providers/alias/i_alias_data_provider.h"
#include "common/data_providers/locsit_music_map/i_locsit_music_map_asset_data_provider.h"
#include "common/data_providers/locsit_music_map/i_locsit_music_map_data_provider.h"
#include "common/exception_handling/exception_handler.h"
#include "common/models/meta/content_document.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/content_install_service/private_sr_map_reader.h"
#include "common/services/content_install_service/sr_map_csv_reader.h"
#include "common/services/srmap/sr_map_rebuild_marker.h"
#include "common/utils/file/capped_file.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

#include <algorithm>

namespace sonorell {

namespace {

// The priority getSRMapPriority gives a map whose tag holds no usable number.
constexpr qint64 kBrokenPriority = -1234;
constexpr std::string_view kMetaBlock = "meta";

} // namespace

LocSitMusicMapInstallWorker::LocSitMusicMapInstallWorker(std::shared_ptr<IAliasService> aliasService,
    std::shared_ptr<ILocSitMusicMapAssetDataProvider> mapAssetDataProvider,
    std::shared_ptr<ILocSitMusicMapDataProvider> musicMapDataProvider,
    std::shared_ptr<IAliasDataProvider> aliasDataProvider, std::shared_ptr<PrivateSRMapReader> privateReader)
    : InstallWorkerMixin(downloadCheckTypes())
    , m_aliasService(std::move(aliasService))
    , m_mapAssetDataProvider(std::move(mapAssetDataProvider))
    , m_musicMapDataProvider(std::move(musicMapDataProvider))
    , m_aliasDataProvider(std::move(aliasDataProvider))
    , m_privateReader(std::move(privateReader))
{
}

QCoro::Task<InstallResult> LocSitMusicMapInstallWorker::install(
    std::shared_ptr<DownloadedInstallCandidate> candidate, QString packageName, QString srassetFile,
    QStringList subFiles)
{
    // The record supplies the variant id and file hash from which the asset is built below, so
    // nothing can go on without it.
    const std::optional<AVFileHashAndId> record
        = co_await m_aliasService->getDownloadedAssetVariantFileHashAndId(packageName);
    if (!record) {
        throw SRException(QStringLiteral("File hash and ID not found for ") + packageName);
    }
    const Json srasset = CappedFile::readJsonObject(srassetFile);
    const Json meta = ContentDocument::metaBlock(srasset);

    // The tag is checked only when the candidate brings an alias model; without one, the priority
    // lookup below decides alone. The candidate itself must not be null.
    if (candidate->aliasModel) {
        const AliasModel& aliasModel = *candidate->aliasModel;
        if (!aliasModel.tagItemList().getTagValue(SRAliasTag::srmapPriority)) {
            const QString text = QStringLiteral("SRMap not installed. No tag srmapPriority found. Data:")
                + aliasModel.toString();
            // Reported here instead of thrown, so the caller gets an ordinary failed result for
            // this package.
            SRExceptionHandler::instance().reportError(std::make_exception_ptr(SRException(text)), text);
            co_return InstallResult::failed;
        }
    }

    const qint64 priority = co_await m_aliasService->getSRMapPriority(record->assetVariantId);
    // The priority is handed to readEntries for the whole package, so the broken marker value must
    // not get that far.
    Contracts::require(priority != kBrokenPriority,
        QStringLiteral("srmap priority %1 of AVId:%2").arg(priority).arg(record->assetVariantId));
    const QString variantName = getJsonField<QString>(meta, "variantName", kMetaBlock);

    // Filters a copy, because the health check further down needs the full list of sub-files. Only
    // names ending in lower-case ".csv" stay.
    QStringList csvFiles = subFiles;
    csvFiles.removeIf([](const QString& file) { return !file.endsWith(QStringLiteral(".csv")); });
    Contracts::require(!csvFiles.isEmpty(), QStringLiteral("No csv file in srmap package ") + packageName);

    // The callback captures this, so the worker has to stay alive until the read has finished.
    QList<LocSitMusicMap> entries = co_await SRMapCsvReader::readEntries(
        m_factory, csvFiles, priority, variantName,
        [this](std::int64_t aliasId) { return resolveAliasProductionCode(aliasId); },
        QStringLiteral("Read srmap"));
    Contracts::require(!entries.isEmpty(),
        QStringLiteral("Zero items in srmap file are not allowed. AVId:%1, VariantName:%2")
            .arg(record->assetVariantId)
            .arg(variantName));

    const LocSitMusicMapAsset asset(record->assetVariantId, record->fileHash,
        getJsonField<QString>(meta, "productionCode", kMetaBlock), variantName, variantName);
    const std::shared_ptr<SRIAssetIntegrityServiceResult> verdict = co_await checkAndCure(
        std::make_shared<const LocSitMusicMapAsset>(asset), candidate, packageName, subFiles, srasset);
    const SRIHealthCheckResultState state = verdict->getResult();
    if (state == SRIHealthCheckResultState::passed) {
        // The alias the install queue stores for this map takes its variant from here: marked
        // dirty, the map counts as installed only once finalizeInstall has written its rows, and a
        // run cut off before that installs it again at the next content update.
        // In a local: GCC 12 mishandles some temporaries made inside a co_await.
        const LocSitMusicMapAsset marked = asset.copyWith();
        // Stored before the rows are kept: if this throws, neither container holds the package and
        // finalizeInstall will not write its rows.
        co_await m_mapAssetDataProvider->storeLocSitMusicMapAsset(marked);
        // Rows are keyed by package name but assets by variant id. Installing the same package
        // again in one run replaces its earlier rows instead of adding them twice.
        m_runEntries.set(packageName, std::move(entries));
        m_runAssets.insert_or_assign(record->assetVariantId, asset);
    } else {
        Logger().at(kTypeName).warning(LogModule::installer,
            QStringLiteral("Could not install srmap with fileName \"") + packageName
                + QStringLiteral("\" because of failed health checks!"));
    }
    co_return mapToInstallResult(state);
}

QCoro::Task<void> LocSitMusicMapInstallWorker::finalizeInstall()
{
    // Without this return, a run that accepted no map would replace the table with the private
    // rows alone and lose the public ones.
    if (m_runEntries.empty()) {
        co_return;
    }
    QList<LocSitMusicMap> publicEntries;
    // Rows are joined in the order the packages first came, and the merger receives them in that
    // order.
    for (const auto& [packageName, entries] : m_runEntries) {
        publicEntries.append(entries);
    }
    const QList<LocSitMusicMap> privateEntries = co_await m_privateReader->readAllPrivateEntries();
    const QList<LocSitMusicMap> merged = m_merger.merge(privateEntries, publicEntries);
    // Gathered before the write, so that rows and aliases go to the provider in a single call.
    std::vector<Alias> installed = co_await installedRunAliases();

    // C++ does not allow co_await inside a catch handler, so the exception is kept and dealt with
    // after the block.
    std::exception_ptr failure;
    try {
        co_await m_musicMapDataProvider->replaceAllAndStoreAliases(
            std::vector<LocSitMusicMap>(merged.begin(), merged.end()), std::move(installed));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The table keeps its old rows and this run's maps their marks; a map whose alias an
        // earlier run stored would not be planned again, so the first public one is marked too.
        co_await SRMapRebuildMarker::markPublicSRMapsDirty(*m_aliasDataProvider);
        std::rethrow_exception(failure);
    }
    // Found before the marked copies from now on, so that an alias made or linked later in this
    // process gets the installed variant.
    for (const auto& installedAsset : m_runAssets) {
        co_await m_mapAssetDataProvider->storeLocSitMusicMapAsset(installedAsset.second);
    }
    // Cleared only once the write and the stores above have succeeded. After that, a further call
    // without a new install returns at once.
    m_runEntries.clear();
    m_runAssets.clear();
}

QCoro::Task<std::vector<Alias>> LocSitMusicMapInstallWorker::installedRunAliases()
{
    const std::vector<Alias> maps
        = co_await m_aliasDataProvider->getAllLinkedAliases(AssetVariantType::srmap);
    std::vector<Alias> installed;
    for (const Alias& alias : maps) {
        const auto variant = std::dynamic_pointer_cast<const LocSitMusicMapAsset>(alias.assetVariant());
        // The cast gives null for an alias without a variant or with one of another type. Clean
        // variants are left alone, and one without a back-end id cannot be looked up.
        if (!variant || !variant->isDirty() || !variant->orrinAssetVariantId()) {
            continue;
        }
        // With run assets 41 and 42, a dirty alias of variant 42 is copied with the asset kept for
        // 42, while one of variant 50 is left out and so stays as stored.
        const auto asset = m_runAssets.find(*variant->orrinAssetVariantId());
        if (asset != m_runAssets.end()) {
            installed.push_back(alias.copyWith(std::make_shared<const LocSitMusicMapAsset>(asset->second)));
        }
    }
    co_return installed;
}

QCoro::Task<std::optional<QString>> LocSitMusicMapInstallWorker::resolveAliasProductionCode(
    std::int64_t aliasId)
{
    const std::optional<QString> code
        = co_await SRMapCsvReader::resolveAliasProductionCode(*m_aliasService, aliasId);
    co_return code;
}

} // namespace sonorell
