/*
 * Compares the music map with the installed public locations in two passes over data read once.
 * Reading comes first and is the only part that waits: it collects the location aliases, all map
 * rows and a sorted list of the location codes in those rows. The first pass reports locations
 * whose code is in no row, the second those that lack music for one of the three situations. A
 * location absent from the map therefore appears in both problems.
 */
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_locsits.h"

#include "common/repositories/locsit_music/i_locsit_music_repository.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"
#include "common/services/asset_integrity/health_check/sr_health_problem.h"
#include "common/services/asset_integrity/health_check/sri_health_check_data_provider.h"

#include <QHash>

#include <algorithm>

namespace sonorell {

namespace {

QString flagText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

// Which situations the map has music for, for one location.
struct LocSitItem {
    AliasModel aliasModel;
    bool relaxed = false;
    bool suspense = false;
    bool action = false;

    bool complete() const { return relaxed && suspense && action; }
    QString toString() const
    {
        return aliasModel.toString() + QStringLiteral(", Situations: Relaxed:") + flagText(relaxed)
            + QStringLiteral(", Suspense:") + flagText(suspense) + QStringLiteral(", Action:")
            + flagText(action);
    }
};

// The map's situation texts that stand for one of the three situations; others count for none.
void setFlag(LocSitItem& item, const QString& situation)
{
    // Flags are only ever set, never cleared, so the order of the rows does not matter and
    // repeated situations do no harm. The comparison is case-sensitive: "combat" sets `action`,
    // "Combat" sets nothing.
    if (situation == QLatin1String("mystical") || situation == QLatin1String("suspense")) {
        item.suspense = true;
    } else if (situation == QLatin1String("relaxed")) {
        item.relaxed = true;
    } else if (situation == QLatin1String("combat") || situation == QLatin1String("action")) {
        item.action = true;
    }
}

// All that the two passes read, filled by readData so that they can run without waiting.
struct Data {
    // The public locations, inactive ones included: the map covers everything installed.
    std::vector<Alias> localAliases;
    std::vector<LocSitMusicMap> allLocSits;
    QStringList localAliasProductionCodesFromLocSits;
};

QCoro::Task<Data> readData(const SRIHealthCheckDataProvider& dataProvider)
{
    Data data;
    const QList<Alias> allAliases = co_await dataProvider.aliasService()->getAllAliases();
    for (const Alias& alias : allAliases) {
        // The test for a variant also guards the type query after it. An alias without variant is
        // not installed and so is not expected in the map.
        if (!alias.aliasModel().aliasIsPrivate() && alias.assetVariant()
            && alias.assetVariant()->getAssetVariantType() == AssetVariantType::local) {
            data.localAliases.push_back(alias);
        }
    }
    data.allLocSits = co_await dataProvider.locSitMusicRepository()->getAllMusicMappings();
    for (const LocSitMusicMap& row : data.allLocSits) {
        data.localAliasProductionCodesFromLocSits << row.locationAliasProductionCode();
    }
    data.localAliasProductionCodesFromLocSits.removeDuplicates();
    // checkLocationsInMap searches this list with std::binary_search, which needs it sorted;
    // otherwise codes that are present could be taken for missing.
    data.localAliasProductionCodesFromLocSits.sort();
    co_return data;
}

void checkLocationsInMap(const Data& data, SRIHealthCheckResult& result)
{
    QStringList missing;
    for (const Alias& alias : data.localAliases) {
        if (!std::binary_search(data.localAliasProductionCodesFromLocSits.cbegin(),
                data.localAliasProductionCodesFromLocSits.cend(), alias.aliasModel().aliasProductionCode())) {
            missing << alias.toString();
        }
    }
    if (!missing.isEmpty()) {
        result.failed(SRHealthProblem::create(SRHealthProblemId::locSitEntryMissing, nullptr,
            QStringLiteral("Installed local(s) not referred to in locsits. Count:")
                + QString::number(missing.size()) + QStringLiteral("\n") + missing.join(QLatin1Char('\n')),
            false));
    }
}

void checkSituations(const Data& data, SRIHealthCheckResult& result)
{
    std::vector<LocSitItem> items;
    // Stores positions in `items` rather than pointers, because push_back may move the elements.
    QHash<QString, std::size_t> itemOfCode;
    for (const Alias& alias : data.localAliases) {
        const QString& code = alias.aliasModel().aliasProductionCode();
        if (const auto found = itemOfCode.constFind(code); found != itemOfCode.cend()) {
            // Aliases with the same code share one item: the later record replaces the earlier one
            // in its place. No flag is lost, as flags are set only after this loop.
            items[*found] = LocSitItem { alias.aliasModel() };
        } else {
            itemOfCode.insert(code, items.size());
            items.push_back(LocSitItem { alias.aliasModel() });
        }
    }
    for (const LocSitMusicMap& row : data.allLocSits) {
        // Rows for a location that is not among the public installed ones are passed over.
        if (const auto found = itemOfCode.constFind(row.locationAliasProductionCode());
            found != itemOfCode.cend()) {
            setFlag(items[*found], row.situation());
        }
    }
    QString lines;
    for (const LocSitItem& item : items) {
        // A location with the rows "relaxed" and "combat" lacks suspense, so its line ends in
        // "Relaxed:true, Suspense:false, Action:true".
        if (!item.complete()) {
            lines += item.toString() + QStringLiteral("\n");
        }
    }
    if (!lines.isEmpty()) {
        result.failed(SRHealthProblem::create(SRHealthProblemId::locSitSituationMissing, nullptr,
            QStringLiteral("Not all situations do exist for music not referred to in locsits. ") + lines,
            false));
    }
}

} // namespace

SRDBIntegrityCheckLocsits::SRDBIntegrityCheckLocsits(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
    : SRHealthCheckBase(SRIHealthCheckType::databaseIntegrityCheck, QStringLiteral("Check installed locsits"),
        { HealthCheckEntityType::meta }, std::move(dataProvider),
        HealthCheckInstanceType::dbIntegrityCheckLocsits)
{
}

QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> SRDBIntegrityCheckLocsits::check(
    std::shared_ptr<const SRHealthCheckInput> input)
{
    auto result = std::make_shared<SRHealthCheckResult>(shared_from_this(), std::move(input));
    // readData holds the provider by reference while it is suspended, so it is awaited right here
    // rather than started and left running.
    const Data data = co_await readData(*dataProvider());
    checkLocationsInMap(data, *result);
    checkSituations(data, *result);
    co_return result;
}

} // namespace sonorell
