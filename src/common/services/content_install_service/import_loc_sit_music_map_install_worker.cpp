/*
 * Installs private music maps in two phases. For each package, install() validates the documents
 * and CSV rows, takes over the aliases, stores the files and the map's asset record, and keeps the
 * parsed rows in m_runEntries. After the last package, finalizeInstall() joins those rows with the
 * ones read from the stored private maps, merges them and writes the result in one call. Rows
 * therefore reach the music map table at the end of a run, and m_runEntries is the state that
 * links the two phases.
 */
#include "common/services/content_install_service/import_loc_sit_music_map_install_worker.h"

#include "common/constants/app_switches.h"
#include "common/data_providers/alias/i_alias_data_provider.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/data_providers/locsit_music_map/i_locsit_music_map_asset_data_provider.h"
#include "common/data_providers/locsit_music_map/i_locsit_music_map_data_provider.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/meta/content_document.h"
#include "common/services/content_install_service/private_install_guard.h"
#include "common/services/content_install_service/private_sr_map_reader.h"
#include "common/services/content_install_service/sr_map_csv_reader.h"
#include "common/services/srmap/sr_map_rebuild_marker.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_handler.h"
#include "common/utils/file/capped_file.h"
#include "common/utils/file/file_extension.h"
#include "common/utils/safe_path.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace sonorell {

namespace {

constexpr std::string_view kMetaBlock = "meta";

// The priority of the first model whose tags hold one; -99 with a warning when none does.
qint64 priorityOf(const QList<LocalInstallAliasModel>& models, const QString& variantName)
{
    const SRAliasTagDiagnosticData diagnostic(
        std::nullopt, std::nullopt, QStringLiteral("Private srmap install: ") + variantName);
    // The first model that has the tag decides, and later ones are not looked at: if the second of
    // three models holds 5 and the third 7, the map gets 5.
    for (const LocalInstallAliasModel& model : models) {
        const SRAliasTagItemList tags
            = SRAliasTagHandler::instance().parseTags(SRTagParserInput(model.tags(), diagnostic));
        if (tags.containsKey(SRAliasTag::srmapPriority)) {
            return SRAliasTagGetter(tags).getSRMapPriority(false);
        }
    }
    Logger().warning(LogModule::installer,
        QStringLiteral("Private srmap \"") + variantName
            + QStringLiteral("\" has no srmapPriority tag - using fallback priority -99"));
    // Also reached when the list is empty. The warning above spells the number out, so change its
    // text together with the constant.
    return SRAliasTagGetter::kIntFallback;
}

} // namespace

ImportLocSitMusicMapInstallWorker::ImportLocSitMusicMapInstallWorker(
    std::shared_ptr<ILocSitMusicMapDataProvider> musicMapDataProvider,
    std::shared_ptr<ILocSitMusicMapAssetDataProvider> mapAssetDataProvider,
    std::shared_ptr<IAliasDataProvider> aliasDataProvider, std::shared_ptr<IAssetFileManager> fileManager,
    std::shared_ptr<PrivateInstallGuard> guard, std::shared_ptr<PrivateSRMapReader> privateReader)
    : m_musicMapDataProvider(std::move(musicMapDataProvider))
    , m_mapAssetDataProvider(std::move(mapAssetDataProvider))
    , m_aliasDataProvider(std::move(aliasDataProvider))
    , m_fileManager(std::move(fileManager))
    , m_guard(std::move(guard))
    , m_privateReader(std::move(privateReader))
{
}

QCoro::Task<InstallResult> ImportLocSitMusicMapInstallWorker::install(
    std::shared_ptr<DownloadedInstallCandidate> /*candidate*/, QString /*packageName*/, QString srassetFile,
    QStringList subFiles)
{
    // The variant name is not known yet, so the first refusals name the document file instead.
    const QString fileName = QFileInfo(srassetFile).fileName();
    const std::optional<Json> block
        = ContentDocument::findMetaOrDocumentBlock(CappedFile::readJsonObject(srassetFile));
    if (!block) {
        throw PlainException(QStringLiteral("Private srmap \"") + fileName
            + QStringLiteral("\" has no meta block - the zip is not installed"));
    }
    // A missing code and an empty one end in the same refusal. The code is needed as folder name,
    // as key of the run's rows and for the collision check.
    const QString productionCode
        = getJsonOptionalField<QString>(*block, "productionCode", kMetaBlock).value_or(QString());
    if (productionCode.isEmpty()) {
        throw PlainException(QStringLiteral("Private srmap \"") + fileName
            + QStringLiteral("\" has no meta.productionCode - the zip is not installed"));
    }
    // The code stands in when the name is missing; a name that is present but empty is kept as it
    // is.
    const QString variantName
        = getJsonOptionalField<QString>(*block, "variantName", kMetaBlock).value_or(productionCode);

    // The alias documents are read once and used three times: for the priority, for the collision
    // check and for the aliases to delete.
    const QList<LocalInstallAliasModel> models = m_guard->readRequiredAliasModels(srassetFile, subFiles);
    const qint64 priority = priorityOf(models, variantName);
    co_await m_guard->ensureNoSurvivingPublicAssetCollision(
        PrivateInstallGuard::aliasCodesOf(models), productionCode);

    // Filters a copy, because store() below still needs the complete file list, documents
    // included.
    QStringList csvFiles = subFiles;
    csvFiles.removeIf([](const QString& file) { return !TypeCheck::isCSV(file); });
    if (csvFiles.isEmpty()) {
        throw PlainException(QStringLiteral("Private srmap \"") + variantName
            + QStringLiteral("\" contains no csv file - the zip is not installed"));
    }
    // The callback holds its own share of the reader, so it does not depend on this worker while
    // the rows are being read.
    const std::shared_ptr<PrivateSRMapReader> reader = m_privateReader;
    // Made before the co_await: GCC 12 destroys a temporary of a co_await expression twice, which
    // would release the captured reader once too often.
    const LocSitMusicMapFactory::ResolveAliasId resolve
        = [reader](std::int64_t aliasId) { return reader->resolveAliasProductionCode(aliasId); };
    // Rows from every CSV file of the package get the same priority and variant name.
    QList<LocSitMusicMap> entries = co_await SRMapCsvReader::readEntries(
        m_factory, csvFiles, priority, variantName, resolve, QStringLiteral("Read private srmap"));
    Contracts::require(!entries.isEmpty(),
        QStringLiteral("Zero items in srmap file are not allowed. VariantName:") + variantName);

    // The code names the map's folder: a package refused here must not have deleted anything.
    SafePath::requireAssetId(productionCode);
    // First step that changes anything. The rows are remembered after the deletion, the file store
    // and the asset record, so a failure in any of these keeps the package's rows out of
    // finalizeInstall().
    co_await m_guard->deleteOverwrittenAliases(models);
    // The flag true puts the files below the private folder, the same flag the asset import worker
    // sets for private assets.
    co_await m_fileManager->store(subFiles, productionCode, true);
    co_await m_mapAssetDataProvider->storeLocSitMusicMapAsset(
        LocSitMusicMapAsset(std::nullopt, std::nullopt, productionCode, variantName, variantName));
    // Taken before the move on the next line, after which entries must no longer be read for its
    // size.
    const qsizetype count = entries.size();
    m_runEntries.set(productionCode, std::move(entries));
    Logger().info(LogModule::installer,
        QStringLiteral("Private srmap prepared: %1 (PC:%2, prio:%3, entries:%4)")
            .arg(variantName, productionCode)
            .arg(priority)
            .arg(count));
    co_return InstallResult::installed;
}

QCoro::Task<void> ImportLocSitMusicMapInstallWorker::finalizeInstall()
{
    // A run without private maps leaves the table alone and does not mark the public maps for a
    // rebuild.
    if (m_runEntries.empty()) {
        co_return;
    }
    // With the preference off, files and asset records from install() stay in place and the table
    // is not touched; the kept rows are still dropped at the end.
    if (!appSwitches().preferPrivateAssets) {
        Logger().info(LogModule::installer,
            QStringLiteral(
                "Prefer Private Assets is off - private srmap(s) stored but their entries are ignored"));
    } else {
        QSet<QString> runCodes;
        for (const auto& [productionCode, rows] : m_runEntries) {
            runCodes.insert(productionCode);
        }
        // The reader is told which codes belong to this run, as their rows are appended from
        // memory right after.
        QList<LocSitMusicMap> entries = co_await m_privateReader->readAllPrivateEntries(runCodes);
        for (const auto& [productionCode, rows] : m_runEntries) {
            entries.append(rows);
        }
        // The second list is empty, so the merge sees private rows alone.
        const QList<LocSitMusicMap> merged = m_merger.merge(entries, {});
        std::vector<LocSitIndex> pairs;
        // The set answers whether a pair was seen, and the vector keeps first-come order: rows
        // with the pairs A, B, A give A, B.
        QSet<LocSitIndex> seen;
        // as_const keeps the loop from detaching the implicitly shared list.
        for (const LocSitMusicMap& entry : std::as_const(entries)) {
            const LocSitIndex pair = LocSitIndex::of(entry);
            if (!seen.contains(pair)) {
                seen.insert(pair);
                pairs.push_back(pair);
            }
        }
        // Pairs and merged rows come from the same joined list, so each row handed over belongs to
        // a pair that is being replaced.
        co_await m_musicMapDataProvider->replaceEntriesForIndexes(
            std::move(pairs), std::vector<LocSitMusicMap>(merged.cbegin(), merged.cend()));
        // Marked after the rows are written. If the write throws, neither this nor the clear below
        // happens, and the rows stay in m_runEntries.
        co_await SRMapRebuildMarker::markPublicSRMapsDirty(*m_aliasDataProvider);
    }
    // Both branches end here, so a later run with this worker starts without rows from this one.
    m_runEntries.clear();
}

} // namespace sonorell
