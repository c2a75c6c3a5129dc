/*
 * Brings the stored universes in line with the universe tags of presets whose alias is installed.
 * One coroutine collects the required tags, reads the stored universes, deletes the unneeded ones,
 * creates the missing ones and then has the repository load. Both loops work from the lists read
 * at the start, not from fresh reads. An exception from a provider ends the run at once: deletes
 * and creates already done are not undone here, and the repository load is skipped.
 */
#include "common/services/universe/universe_service.h"

#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/universe/i_universe_data_provider.h"
#include "common/repositories/universe/i_universe_repository.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/uuid_v1.h"
#include "utils/logger/logger.h"

#include <QSet>

#include <vector>

namespace sonorell {

namespace {

// The prefix is spelt as the log readers know it.
void logInfo(const QString& text)
{
    Logger().info(LogModule::universe, text, QStringLiteral("Repositoy"));
}

void logUniverseNames(const std::vector<Universe>& universes)
{
    for (const Universe& universe : universes) {
        logInfo(QStringLiteral("   - ") + universe.defaultDisplayName().value_or(QStringLiteral("null")));
    }
}

} // namespace

UniverseService::UniverseService(std::shared_ptr<DbPresetDataDataprovider> presetDataProvider,
    std::shared_ptr<IUniverseDataProvider> universeDataProvider,
    std::shared_ptr<IUniverseRepository> universeRepository)
    : m_presetDataProvider(std::move(presetDataProvider))
    , m_universeDataProvider(std::move(universeDataProvider))
    , m_universeRepository(std::move(universeRepository))
{
}

QCoro::Task<void> UniverseService::createAllUniverses(QStringList aliasProductionCodes)
{
    const QSet<QString> installed(aliasProductionCodes.begin(), aliasProductionCodes.end());
    const std::vector<PresetData> presets = co_await m_presetDataProvider->getAllPresets();
    // In first-seen order, each value once.
    QStringList required;
    for (const PresetData& preset : presets) {
        if (!preset.aliasProductionCode() || !installed.contains(*preset.aliasProductionCode())) {
            continue;
        }
        // The getter only refers to the tag list, so it is used up within this one expression. A
        // preset without a universe tag is reported and adds nothing.
        const std::optional<QString> tag = SRAliasTagGetter(preset.tags()).getUniverseTagValue();
        if (tag && !required.contains(*tag)) {
            required << *tag;
        }
    }

    const std::vector<Universe> stored = co_await m_universeDataProvider->listAll();
    logInfo(
        QStringLiteral("Found ") + QString::number(stored.size()) + QStringLiteral(" existing universes"));
    logUniverseNames(stored);
    logInfo(QStringLiteral("Found ") + QString::number(required.size())
        + QStringLiteral(" required universes from presets"));
    logUniverseNames(stored);

    QSet<QString> storedTags;
    for (const Universe& universe : stored) {
        if (universe.tag()) {
            // Tags of universes deleted below stay in this set, which does no harm: a deleted
            // universe's tag is not in required, so the create loop never asks for it.
            storedTags.insert(*universe.tag());
        }
        const bool needed = universe.tag() && required.contains(*universe.tag());
        // With required {A} and stored A, B and C, where only C has a hash, just B is deleted. A
        // universe without a tag counts as not needed.
        if (needed || universe.orrinAssetVariantHash() || !universe.id()) {
            continue;
        }
        logInfo(QStringLiteral("Deleting unused ") + universe.toString());
        co_await m_universeDataProvider->deleteUniverse(universe.id()->uuid());
    }

    for (const QString& tag : required) {
        if (storedTags.contains(tag)) {
            continue;
        }
        logInfo(QStringLiteral("Creating missing universe from tag: ") + tag);
        // The same id goes into the record and to the provider as its key, so the two must stay
        // equal.
        const QString id = createUuidV1Text();
        const Universe created({ .id = UuidValue(id),
            .tagsAsStrings = QStringList { QStringLiteral("universe=") + tag },
            .defaultDisplayName = tag });
        co_await m_universeDataProvider->create(id, created);
        logInfo(QStringLiteral("Created ") + created.toString());
    }

    // Must come after the writes, or the repository would load the set from before the sync.
    co_await m_universeRepository->loadAll();
    logInfo(QStringLiteral("Universe sync completed"));
}

} // namespace sonorell
