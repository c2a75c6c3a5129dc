/*
 * Derives user presets from existing ones and stores them, and finds stored presets by production
 * code. Creating and overwriting both pass through convertToUserPreset(), so what they save is
 * marked with the user category. Both may also fill in globals from the preset's universe, and
 * both await the repository before they finish.
 */
#include "common/services/preset/preset_service.h"

#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/repositories/preset/i_preset_metadata_repository.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/alias_tag_handling/sr_category.h"
#include "common/utils/uuid_v1.h"
#include "utils/logger/logger.h"

#include <algorithm>

namespace sonorell {

PresetService::PresetService(std::shared_ptr<IPresetMetadataRepository> presetRepository,
    std::shared_ptr<DbPresetDataDataprovider> presetDataProvider,
    std::shared_ptr<IAliasRepository> aliasRepository)
    : m_presetRepository(std::move(presetRepository))
    , m_presetDataProvider(std::move(presetDataProvider))
    , m_aliasRepository(std::move(aliasRepository))
{
}

QCoro::Task<std::vector<GlobalConfig>> PresetService::globalsOfSameUniverse(Preset preset)
{
    const std::optional<QString> universeTag = preset.universe().tag();
    std::vector<GlobalAlias> aliases = co_await m_aliasRepository->getAllGlobalAliases();
    // Optionals are compared here, so a preset without a universe tag matches the aliases that
    // have none either.
    std::erase_if(aliases, [&](const GlobalAlias& alias) { return alias.universe().tag() != universeTag; });
    // QString compares UTF-16 code units, the order the picker shows.
    std::stable_sort(aliases.begin(), aliases.end(), [](const GlobalAlias& a, const GlobalAlias& b) {
        // Capitals come before small letters, so "Zoo" precedes "alpha". Aliases of equal name
        // keep the repository's order.
        return a.aliasModel().name() < b.aliasModel().name();
    });
    std::vector<GlobalConfig> globals;
    for (const GlobalAlias& alias : aliases) {
        // Because the cut follows the sort, the globals kept are the first kMaxGlobals by name.
        if (static_cast<int>(globals.size()) == kMaxGlobals) {
            break;
        }
        globals.emplace_back(alias.aliasModel().aliasProductionCode());
    }
    co_return globals;
}

// Changes the category in a local tag list and writes that list into copied data, returning a new
// preset. A preset without a category tag cannot be converted and throws, which happens before
// either caller stores anything.
Preset PresetService::convertToUserPreset(const Preset& preset)
{
    SRAliasTagItemList tags = preset.data().tags();
    SRAliasTagItem* category = tags.getTagItem(SRAliasTag::category);
    if (category == nullptr) {
        throw SRException(QStringLiteral("Factory tag not found in preset:") + preset.toString());
    }
    category->setValueAsString(categoryText(SRCategory::user));
    const PresetData converted = preset.data().copyWith({ .tagsAsStringList = tags.asKeyValueList() });
    return preset.copyWith({ .data = converted });
}

QCoro::Task<Preset> PresetService::tryCreatePreset(Preset preset, QString name)
{
    std::vector<GlobalConfig> globals = co_await globalsOfSameUniverse(preset);
    // The copy gets a fresh id so that it is stored beside the original, and the universe's
    // globals take the place of the original's own.
    const Preset copy = preset.copyWith(
        { .globals = std::move(globals), .id = UuidValue(createUuidV1Text()), .newPresetName = name });
    Preset created = convertToUserPreset(copy);
    co_await m_presetRepository->addPreset(created);
    co_return created;
}

QCoro::Task<void> PresetService::overwrite(Preset target, Preset source)
{
    const QString targetName = target.data().defaultDisplayName();
    // A factory preset is refused as a target before anything is computed or stored.
    if (target.isFactory()) {
        Logger().warning(
            LogModule::preset, QStringLiteral("[F:overwrite] ") + targetName + QStringLiteral(" isFactory"));
        throw OverwriteFactoryPresetException();
    }
    Preset result = convertToUserPreset(target.overWriteWith(source));
    // Only a factory source has its globals worked out from its universe. For a user source they
    // stay as overWriteWith() left them.
    if (source.isFactory()) {
        std::vector<GlobalConfig> globals = co_await globalsOfSameUniverse(source);
        result = result.copyWith({ .globals = std::move(globals) });
    }
    co_await m_presetRepository->editPreset(result);

    const PresetData& from = source.data();
    // Reported only once the edit has completed; if editPreset() throws, no overwrite is recorded.
    // The target's name was read at the start.
    UsageTracker::instance().report(UsageEvent::PresetOverwritten,
        UsageTrackerData(QStringLiteral("sourcePreset.id: ") + from.uuid().uuid()
            + QStringLiteral(", sourcePreset.displayName: ") + from.defaultDisplayName()
            + QStringLiteral(", targetPreset.id: ") + target.data().uuid().uuid()
            + QStringLiteral(" targetPreset.displayName: ") + targetName));
}

QCoro::Task<std::optional<Preset>> PresetService::existsPresetByProductionCode(QString code)
{
    const std::vector<PresetData> stored = co_await m_presetDataProvider->getAllPresets();
    for (const PresetData& data : stored) {
        // A preset without the tag yields an empty optional, which equals no code, not even an
        // empty one. The first match in stored order wins.
        const std::optional<QString> tagged
            = SRAliasTagGetter(data.tags())
                  .getValueAsString(SRAliasTag::aliasProductionCode, std::nullopt, false);
        if (tagged == code) {
            co_return Preset(data);
        }
    }
    // A miss is reported but not thrown, so the caller just receives nothing.
    SRExceptionHandler::instance().reportError(std::make_exception_ptr(
        SRException(QStringLiteral("No PresetData found with production code: ") + code)));
    co_return std::nullopt;
}

} // namespace sonorell
