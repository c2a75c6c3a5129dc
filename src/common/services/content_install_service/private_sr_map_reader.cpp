/*
 * Rebuilds the music map entries of installed private maps from their stored csv files. Linked
 * aliases are filtered to private maps and grouped by the map's production code, so a map with
 * several aliases is read once. Each group then yields its folder, its csv rows and one priority,
 * which the factory turns into entries. Alias ids met in the rows are resolved through the alias
 * service. A map that cannot be read is reported or logged and adds no entries, while the
 * remaining groups are still processed.
 */
#include "common/services/content_install_service/private_sr_map_reader.h"

#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/exception_handling/exception_handler.h"
#include "common/models/locsit_music_map_asset/locsit_music_map_asset.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/content_install_service/sr_map_csv_reader.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/file/directory_extension.h"
#include "common/utils/private_assets.h"
#include "utils/logger/logger.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace sonorell {

namespace {

// Gives null for an alias without variant, for another asset type and for a map with an ORRIN id.
// The pointer is borrowed from the alias's variant, so it must not outlive that variant.
const LocSitMusicMapAsset* privateMapOf(const Alias& alias)
{
    const auto* map = dynamic_cast<const LocSitMusicMapAsset*>(alias.assetVariant().get());
    return map != nullptr && !map->orrinAssetVariantId() ? map : nullptr;
}

} // namespace

PrivateSRMapReader::PrivateSRMapReader(std::shared_ptr<IAliasRepository> aliasRepository,
    std::shared_ptr<IAssetFileManager> assetFileManager, std::shared_ptr<IAliasService> aliasService)
    : m_aliasRepository(std::move(aliasRepository))
    , m_assetFileManager(std::move(assetFileManager))
    , m_aliasService(std::move(aliasService))
{
}

QCoro::Task<QList<LocSitMusicMap>> PrivateSRMapReader::readAllPrivateEntries(
    QSet<QString> excludeProductionCodes)
{
    const std::vector<Alias> aliases = co_await m_aliasRepository->getAllAliases();
    // Grouped by production code in the order of first appearance.
    std::vector<std::vector<Alias>> groups;
    // Aliases whose maps have the codes M1, M2, M1 form two groups, M1 with two aliases and M2
    // with one. Groups are created with an alias in them, so front() is valid below.
    for (const Alias& alias : aliases) {
        const LocSitMusicMapAsset* map = privateMapOf(alias);
        if (map == nullptr || excludeProductionCodes.contains(map->productionCode())) {
            continue;
        }
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const std::vector<Alias>& g) {
            return privateMapOf(g.front())->productionCode() == map->productionCode();
        });
        if (group == groups.end()) {
            groups.push_back({ alias });
        } else {
            group->push_back(alias);
        }
    }

    QList<LocSitMusicMap> entries;
    for (std::vector<Alias>& group : groups) {
        // Taken before the group is moved away, because the error report needs the name
        // afterwards.
        const QString variantName = privateMapOf(group.front())->variantName();
        // The try block covers one group, so an exception in one map does not stop the others.
        // Entries are appended only after the whole map was read, so a map failing at its second
        // csv file adds none from its first.
        try {
            const QList<LocSitMusicMap> read = co_await readSRMap(std::move(group));
            entries.append(read);
        } catch (...) {
            SRExceptionHandler::instance().reportError(std::current_exception(),
                QStringLiteral("Could not read private srmap \"%1\"").arg(variantName));
        }
    }
    co_return entries;
}

QCoro::Task<std::optional<QString>> PrivateSRMapReader::resolveAliasProductionCode(std::int64_t aliasId)
{
    const std::optional<QString> code
        = co_await SRMapCsvReader::resolveAliasProductionCode(*m_aliasService, aliasId);
    co_return code;
}

QCoro::Task<QList<LocSitMusicMap>> PrivateSRMapReader::readSRMap(std::vector<Alias> group)
{
    // The reference stays valid across the awaits because the group, held by this coroutine, keeps
    // the variant alive.
    const LocSitMusicMapAsset& map = *privateMapOf(group.front());
    const QString folder = co_await m_assetFileManager->getDirectory(
        PrivateAssets::assetDirectory(map.productionCode(), true));
    // A missing folder gives an empty list and a warning, not an exception, so the caller reports
    // no error for it.
    if (!QFileInfo(folder).isDir()) {
        Logger().at(kTypeName).warning(LogModule::installer,
            QStringLiteral("Private srmap \"%1\" has no stored csv directory: %2")
                .arg(map.variantName(), folder));
        co_return QList<LocSitMusicMap>();
    }
    QStringList csvFiles = DirectoryExtension::getSubFilesRecursively(folder);
    // Other files in the folder are dropped first, so the emptiness test below concerns csv files
    // alone.
    csvFiles.removeIf([](const QString& file) { return !file.endsWith(QStringLiteral(".csv")); });
    if (csvFiles.isEmpty()) {
        Logger().at(kTypeName).warning(LogModule::installer,
            QStringLiteral("Private srmap \"%1\" has no stored csv files: %2")
                .arg(map.variantName(), folder));
        co_return QList<LocSitMusicMap>();
    }

    // One priority applies to the entries of every csv file of the map.
    const std::int64_t priority = highestPriorityOf(group);
    // The callback uses this reader, which must stay alive until the awaited factory calls are
    // done.
    const LocSitMusicMapFactory::ResolveAliasId resolve
        = [this](std::int64_t aliasId) { return resolveAliasProductionCode(aliasId); };
    QList<LocSitMusicMap> entries;
    for (const QString& csvFile : csvFiles) {
        const QList<LocSitMusicMap> read = co_await m_factory.createFromCsv(
            SRMapCsvReader::readRows(csvFile), priority, map.variantName(), resolve);
        entries.append(read);
    }
    Logger().at(kTypeName).info(LogModule::installer,
        QStringLiteral("Read private srmap \"%1\" (prio:%2, entries:%3) from disk")
            .arg(map.variantName())
            .arg(priority)
            .arg(entries.size()));
    co_return entries;
}

// Aliases with priorities 5, 20 and 10 give 20. Starting from the smallest value lets negative
// priorities count too: -7 and -3 give -3. The group must not be empty, or that starting value
// itself would be returned.
std::int64_t PrivateSRMapReader::highestPriorityOf(const std::vector<Alias>& group)
{
    // An alias without the tag counts as the getter's fallback, without a report.
    std::int64_t highest = std::numeric_limits<std::int64_t>::min();
    for (const Alias& alias : group) {
        highest = std::max<std::int64_t>(
            highest, SRAliasTagGetter(alias.aliasModel().tagItemList()).getSRMapPriority(false));
    }
    return highest;
}

} // namespace sonorell
