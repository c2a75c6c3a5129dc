/*
 * Reads music-map CSV files into entries and finds the production codes of aliases. readEntries
 * sends the files one by one through readRows and passes the rows to the factory together with the
 * caller's resolver. An exception in a later file also drops the entries of the earlier ones,
 * because the list is returned only at the end.
 */
#include "common/services/content_install_service/sr_map_csv_reader.h"

#include "common/services/alias/i_alias_service.h"
#include "common/services/asset_metadata/i_orrin_asset_metadata_service.h"
#include "common/services/asset_metadata/orrin_asset_query.h"
#include "common/utils/csv/csv_reader.h"
#include "common/utils/file/capped_file.h"
#include "common/utils/util.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell {

namespace {

// Maps an empty code to nullopt, so that callers need one test to move on to their next source.
std::optional<QString> nonEmpty(const QString& code)
{
    return code.isEmpty() ? std::nullopt : std::optional(code);
}

// Uses only what the catalogue already holds: no registered service, no query or an unknown id
// gives nullopt, not an error.
std::optional<QString> catalogueCode(std::int64_t aliasId)
{
    ServiceLocator& locator = ServiceLocator::instance();
    if (!locator.isRegistered<IOrrinAssetMetadataService>()) {
        return std::nullopt;
    }
    const std::shared_ptr<IOrrinAssetMetadataService> catalogue = locator.get<IOrrinAssetMetadataService>();
    if (!catalogue->hasQuery()) {
        return std::nullopt;
    }
    // This local pointer keeps the index alive while the iterator into it is in use.
    const std::shared_ptr<const OrrinAssetQuery> query = catalogue->query();
    const auto found = query->aliasesById().find(aliasId);
    if (found == query->aliasesById().end()) {
        return std::nullopt;
    }
    return nonEmpty(found->second->aliasProductionCode());
}

} // namespace

QList<CsvRow> SRMapCsvReader::readRows(const QString& csvFile)
{
    const QString text = CsvReader::decodeUtf8(CappedFile::read(csvFile, kMaxFileSize));
    return CsvReader::parse(Util::toWindowsEOL(text));
}

QCoro::Task<QList<LocSitMusicMap>> SRMapCsvReader::readEntries(LocSitMusicMapFactory& factory,
    QStringList csvFiles, std::int64_t priority, QString variantName,
    LocSitMusicMapFactory::ResolveAliasId resolveAliasId, QString logLabel)
{
    QList<LocSitMusicMap> entries;
    for (const QString& csvFile : csvFiles) {
        QList<CsvRow> rows = readRows(csvFile);
        // The header counts as a row: a file with a header and three entries has 4 rows and
        // passes, one with the header alone has 1 and does not.
        Contracts::require(
            rows.size() >= 2, QStringLiteral("A srmap file needs a header and at least one row: ") + csvFile);
        Logger().at(kTypeName).info(LogModule::installer,
            logLabel + QStringLiteral(". ") + csvFile + QStringLiteral(", Entries: ")
                + QString::number(rows.size()));
        // The rows are moved away here, so their number has to be logged before this call.
        const QList<LocSitMusicMap> read
            = co_await factory.createFromCsv(std::move(rows), priority, variantName, resolveAliasId);
        entries.append(read);
    }
    co_return entries;
}

QCoro::Task<std::optional<QString>> SRMapCsvReader::resolveAliasProductionCode(
    IAliasService& aliasService, std::int64_t aliasId)
{
    if (const std::optional<QString> code = catalogueCode(aliasId)) {
        co_return code;
    }
    const std::optional<AliasModel> model = co_await aliasService.getDownloadedAliasModelByAliasId(aliasId);
    co_return model ? nonEmpty(model->aliasProductionCode()) : std::nullopt;
}

} // namespace sonorell
