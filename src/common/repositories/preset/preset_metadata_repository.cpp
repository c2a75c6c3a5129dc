/*
 * Keeps a list of presets in step with database records and user preset files. Loading filters the
 * stored records by universe tag and replaces the list contents. Adds, edits and deletions write
 * to the database, then to the file, and only then change the list and notify listeners; scene
 * edits leave out the database and the notification. A failed write therefore leaves the list as
 * it was. The list is one shared object changed in place, so its holders see changes even when
 * nobody is notified. The win/lose migration works on records and files only.
 */
#include "common/repositories/preset/preset_metadata_repository.h"

#include "common/models/special_config/constants_global.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/exception_handling/base_exception.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

#include <algorithm>

namespace sonorell {

namespace {

// The UUID text identifies a preset in the list, the database and the files alike.
QString idOf(const PresetData& data)
{
    return data.uuid().uuid();
}

QString idOf(const Preset& preset)
{
    return idOf(preset.data());
}

// Absent values show as null in the log text, which keeps them apart from an empty string.
QString orNull(const std::optional<QString>& text)
{
    return text.value_or(QStringLiteral("null"));
}

QString orNull(const std::optional<qint64>& number)
{
    return number ? QString::number(*number) : QStringLiteral("null");
}

// What failures of adds and edits name the preset by.
QString failureDataText(const PresetData& data)
{
    // A missing alias gives empty brackets, for example Alias=[], DisplayName=[Dawn].
    return QStringLiteral("Alias=[") + data.aliasProductionCode().value_or(QString())
        + QStringLiteral("], DisplayName=[") + data.defaultDisplayName() + QLatin1Char(']');
}

bool belongsTo(const PresetData& data, const Universe& universe)
{
    // A record without universe tag belongs to no universe, also not to one without tag.
    const std::optional<QString> tag = SRAliasTagGetter(data.tags()).getUniverseTagValue(std::nullopt, false);
    return tag.has_value() && universe.tag().has_value() && *tag == *universe.tag();
}

} // namespace

PresetMetadataRepository::PresetMetadataRepository(
    std::shared_ptr<DbPresetDataDataprovider> database, std::shared_ptr<IPresetDataDataProvider> files)
    : m_database(std::move(database))
    , m_files(std::move(files))
{
}

QString PresetMetadataRepository::getPresetString(const Preset& preset)
{
    const PresetData& data = preset.data();
    return QStringLiteral("AliasPC:") + orNull(data.aliasProductionCode()) + QStringLiteral(", AVId:")
        + orNull(data.assetVariantId()) + QStringLiteral(", AliasName:")
        + orNull(data.orrinAssetVariantProductionCode()) + QStringLiteral(", DisplayName:")
        + data.defaultDisplayName() + QStringLiteral(", AV:") + idOf(data);
}

void PresetMetadataRepository::replaceList(PresetList presets)
{
    // The list object stays: listeners hold it.
    *m_presets = std::move(presets);
}

void PresetMetadataRepository::moveToFront(const Preset& preset)
{
    // [A, B, C] with an edited C becomes [C, A, B]; a preset not yet listed is simply added, so
    // the list grows by one. The argument must not refer to an element of the list, since erasing
    // would invalidate it before the insert.
    const QString id = idOf(preset);
    std::erase_if(*m_presets, [&](const Preset& kept) { return idOf(kept) == id; });
    m_presets->insert(m_presets->begin(), preset);
}

QCoro::Task<std::shared_ptr<const PresetList>> PresetMetadataRepository::loadPresets(Universe universe)
{
    // Nothing changes until the read is complete; if it throws, the former list stays and
    // listeners hear nothing.
    const std::vector<PresetData> stored = co_await m_database->getAllPresets();
    PresetList presets;
    for (const PresetData& data : stored) {
        if (belongsTo(data, universe)) {
            presets.emplace_back(data, universe);
        }
    }
    replaceList(std::move(presets));
    notifyListeners(m_presets);
    // A copy: QCoro moves from a member named in co_return.
    co_return std::shared_ptr<const PresetList>(m_presets);
}

QCoro::Task<PresetList> PresetMetadataRepository::loadAllPresets()
{
    const std::vector<PresetData> stored = co_await m_database->getAllPresets();
    co_return PresetList(stored.begin(), stored.end());
}

QCoro::Task<std::optional<Preset>> PresetMetadataRepository::find(QString id)
{
    Logger().trace(LogModule::preset, QStringLiteral("find by id:{") + id + QLatin1Char('}'));
    // Looks only in the kept list, so a stored preset of another universe is not found unless
    // exists has widened the list. The caller gets a copy of the entry.
    const auto found = std::find_if(
        m_presets->begin(), m_presets->end(), [&](const Preset& kept) { return idOf(kept) == id; });
    co_return found == m_presets->end() ? std::nullopt : std::make_optional(*found);
}

QCoro::Task<bool> PresetMetadataRepository::exists(QString id)
{
    Logger().trace(LogModule::preset, QStringLiteral("exists check id:") + id + QStringLiteral(" (refresh)"));
    // Callers such as the shared-preset page ask across universes, so the list is widened to every
    // stored preset until the next loadPresets.
    replaceList(co_await loadAllPresets());
    const bool found = std::any_of(
        m_presets->begin(), m_presets->end(), [&](const Preset& kept) { return idOf(kept) == id; });
    co_return found;
}

QCoro::Task<void> PresetMetadataRepository::addPreset(Preset preset)
{
    const QString id = idOf(preset);
    try {
        co_await m_database->create(id, preset.data());
        co_await m_files->create(id, preset.data());
        // Reached only after both writes have succeeded.
        m_presets->insert(m_presets->begin(), preset);
        Logger().info(LogModule::preset, QStringLiteral("Added preset. ") + getPresetString(preset));
        notifyListeners(m_presets);
    } catch (...) {
        // The caller gets the original exception wrapped together with the alias and display name;
        // edit and deletePreset log and rethrow the original instead.
        throw SRWrappedException(std::current_exception(), Util::currentStackText(), QString(),
            QVariant(failureDataText(preset.data())));
    }
}

QCoro::Task<PresetData> PresetMetadataRepository::updateRecord(QString id, PresetData data)
{
    co_await m_database->update(id, data);
    // Reading back returns what the database really holds and shows whether there is a record
    // under the id at all: without one the caller gets an exception.
    std::optional<PresetData> readBack = co_await m_database->read(id);
    if (!readBack) {
        throw SRException(QStringLiteral("No stored preset with id ") + id);
    }
    co_return std::move(*readBack);
}

QCoro::Task<void> PresetMetadataRepository::editPreset(Preset preset)
{
    co_await edit(std::move(preset), true);
}

QCoro::Task<void> PresetMetadataRepository::editPresetScene(Preset preset)
{
    // The scenes reach the record through the scene repository.
    co_await edit(std::move(preset), false);
}

// Shared by both edits. With throughDatabase the record is updated, read back and written to the
// file, and listeners are notified; without it the file update gets the caller's data directly and
// listeners hear nothing. Either way the list is reordered only after the file update.
QCoro::Task<void> PresetMetadataRepository::edit(Preset preset, bool throughDatabase)
{
    const QString id = idOf(preset);
    try {
        std::optional<PresetData> stored;
        if (throughDatabase) {
            stored = co_await updateRecord(id, preset.data());
        }
        PresetData written = stored ? *stored : preset.data();
        co_await m_files->update(id, std::move(written));
        // The list gets the caller's preset, including its universe, and not the data read back.
        moveToFront(preset);
        if (throughDatabase) {
            notifyListeners(m_presets);
        }
    } catch (...) {
        Logger().error(LogModule::preset,
            errorText(std::current_exception()) + QStringLiteral("; ") + failureDataText(preset.data()),
            QStringLiteral("editedPreset"));
        throw;
    }
}

QCoro::Task<void> PresetMetadataRepository::deletePreset(QString id)
{
    try {
        // The iterator may be used only up to the first co_await below, since the list can change
        // while this task is suspended. The removal at the end therefore searches by id again.
        const auto found = std::find_if(
            m_presets->begin(), m_presets->end(), [&](const Preset& kept) { return idOf(kept) == id; });
        if (found == m_presets->end()) {
            throw SRException(QStringLiteral("No preset with id ") + id + QStringLiteral(" in the list"));
        }
        Logger().info(LogModule::preset, QStringLiteral("Deleting preset. ") + getPresetString(*found));
        co_await m_database->deletePreset(id);
        co_await m_files->deletePreset(id);
        std::erase_if(*m_presets, [&](const Preset& kept) { return idOf(kept) == id; });
        notifyListeners(m_presets);
    } catch (...) {
        Logger().error(LogModule::selectionManager,
            QStringLiteral("deletePreset ") + errorText(std::current_exception())
                + QStringLiteral(" PresetId=[") + id + QLatin1Char(']'));
        throw;
    }
}

// A read error is logged and turned into an empty result, so callers cannot tell it from a missing
// record.
QCoro::Task<std::optional<PresetData>> PresetMetadataRepository::getPresetData(QString id)
{
    try {
        std::optional<PresetData> data = co_await m_database->read(id);
        co_return data;
    } catch (...) {
        Logger().error(LogModule::selectionManager,
            QStringLiteral("getPresetData ") + errorText(std::current_exception())
                + QStringLiteral(" PresetId=[") + id + QLatin1Char(']'));
    }
    co_return std::nullopt;
}

QCoro::Task<void> PresetMetadataRepository::migrateWinLoseMusic()
{
    int migrated = 0;
    int failed = 0;
    // Outside the try for each preset: if this read fails, the migration ends and the exception
    // reaches the caller.
    const std::vector<PresetData> stored = co_await m_database->getAllPresets();
    for (const PresetData& data : stored) {
        // Presets with specials are skipped and counted in neither number. With five stored, two
        // of them having specials and one failing, the final log says migrated=2, failed=1.
        if (!data.specials().empty()) {
            continue;
        }
        const QString id = idOf(data);
        const QString named = id + QStringLiteral(", ") + data.defaultDisplayName();
        Logger().info(LogModule::preset,
            QStringLiteral("Migrating win/lose specials for presetId=[") + named + QLatin1Char(']'));
        // One try for each preset, so that a failure does not stop the rest.
        try {
            // Built outside the co_await: GCC 12 destroys temporaries of a co_await operand twice.
            PresetData withSpecials = data.copyWith({ .specials = ConstantsGlobal::defaultSpecial() });
            const PresetData updated = co_await updateRecord(id, std::move(withSpecials));
            co_await m_files->update(id, updated);
            ++migrated;
        } catch (...) {
            Logger().error(LogModule::preset,
                QStringLiteral("Migration failed for presetId=[") + named + QStringLiteral("] -> ")
                    + errorText(std::current_exception()));
            ++failed;
        }
    }
    Logger().info(LogModule::preset,
        QStringLiteral("migrateWinLoseMusic finished (migrated=%1, failed=%2)").arg(migrated).arg(failed));
}

} // namespace sonorell
