/*
 * Looks for public aliases of the same kind and universe that share a name, a production code or
 * an alias production code. Aliases are first split by kind into groups, and each group is then
 * walked once with one lookup table per property. Each group yields at most one problem per
 * property, however many duplicates it holds.
 */
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_alias_uniqueness.h"

#include "common/services/asset_integrity/health_check/checks/check_library_alias.h"
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"
#include "common/services/asset_integrity/health_check/sr_health_problem.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"

#include <QHash>

#include <array>
#include <functional>

namespace sonorell {

namespace {

// Keeps the whole record next to its value, so that a later clash can print both records.
struct ValueItem {
    AliasModel aliasModel;
    QString value;
};

// The values of one property seen so far, per universe.
class MapHelper {
public:
    // The entry of the universe with the same value, if any; otherwise the value is added.
    const ValueItem* findOrAdd(const QString& universe, const AliasModel& aliasModel, const QString& value)
    {
        // operator[] creates an empty list for a universe met for the first time, so the search
        // then finds nothing and the value is added.
        std::vector<ValueItem>& entries = m_entries[universe];
        for (const ValueItem& entry : entries) {
            if (entry.value == value) {
                // The pointer leads into the vector and holds only until another value is added to
                // this universe, so callers must use it at once, as checkGroup does.
                return &entry;
            }
        }
        entries.push_back(ValueItem { aliasModel, value });
        return nullptr;
    }

private:
    QHash<QString, std::vector<ValueItem>> m_entries;
};

struct Property {
    const char* label;
    std::function<QString(const AliasModel&)> value;
};

// The position in this list is also the index into `helpers` and `notes` in checkGroup, so a new
// property means a larger size there too.
const std::array<Property, 3>& properties()
{
    static const std::array<Property, 3> list { {
        { "Non unique alias-name:", [](const AliasModel& model) { return model.name(); } },
        { "Non unique production-code:",
            [](const AliasModel& model) { return model.assetVariantProductionCode(); } },
        { "Non unique alias-production-code:",
            [](const AliasModel& model) { return model.aliasProductionCode(); } },
    } };
    return list;
}

void checkGroup(const std::vector<AliasModel>& group, SRIHealthCheckResult& result)
{
    // Created anew for each group, which is why a local and a sound may share a name without a
    // clash.
    std::array<MapHelper, 3> helpers;
    std::array<QString, 3> notes;
    for (const AliasModel& model : group) {
        if (model.name() == QLatin1String(CheckLibraryAlias::kDefaultSkinName)) {
            continue;
        }
        const std::optional<QString> universe
            = SRAliasTagGetter(model.tagItemList())
                  .getValueAsString(SRAliasTag::universe, std::nullopt, true);
        // Without a universe tag there is no scope to compare within, so the record is left out.
        if (!universe) {
            continue;
        }
        for (std::size_t i = 0; i < properties().size(); ++i) {
            // Empty values are compared like any others: two records with an empty production code
            // in one universe clash.
            if (const ValueItem* earlier
                = helpers[i].findOrAdd(*universe, model, properties()[i].value(model))) {
                // A later duplicate replaces the note: it names the newest clash with the first entry.
                notes[i] = QLatin1String(properties()[i].label) + QStringLiteral("\n - First: ")
                    + model.toString() + QStringLiteral("\n - Second: ") + earlier->aliasModel.toString()
                    + QStringLiteral("\n");
            }
        }
    }
    for (const QString& note : notes) {
        if (!note.isEmpty()) {
            result.failed(
                SRHealthProblem::create(SRHealthProblemId::propertyNotUnique, nullptr, note, false));
        }
    }
}

} // namespace

SRDBIntegrityCheckAliasUniqueness::SRDBIntegrityCheckAliasUniqueness(
    std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
    : SRHealthCheckBase(SRIHealthCheckType::databaseIntegrityCheck,
        QStringLiteral("Db check for uniqueness of specific properties"), { HealthCheckEntityType::local },
        dataProvider, HealthCheckInstanceType::dbIntegrityCheckUniqueness)
    , m_helper(dataProvider)
{
}

QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> SRDBIntegrityCheckAliasUniqueness::check(
    std::shared_ptr<const SRHealthCheckInput> input)
{
    auto result = std::make_shared<SRHealthCheckResult>(shared_from_this(), std::move(input));
    const std::vector<Alias> aliases = co_await m_helper.getAllAliases();
    using K = AssetVariantType;
    // `groups[i]` holds the aliases of `groupKinds[i]`, so both arrays need the same size.
    const std::array<K, 4> groupKinds { K::local, K::sound, K::global, K::skin };
    std::array<std::vector<AliasModel>, 4> groups;
    for (const Alias& alias : aliases) {
        if (alias.aliasModel().aliasIsPrivate()) {
            continue;
        }
        const K type = HealthCheckHelper::requireAssetType(alias.aliasModel());
        for (std::size_t i = 0; i < groupKinds.size(); ++i) {
            // A kind outside these four, such as music, matches no slot and drops out here.
            if (groupKinds[i] == type) {
                groups[i].push_back(alias.aliasModel());
            }
        }
    }
    for (const std::vector<AliasModel>& group : groups) {
        checkGroup(group, *result);
    }
    co_return result;
}

} // namespace sonorell
