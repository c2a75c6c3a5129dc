/*
 * Sets up a preset library for tests on the database of the base fixture and a temporary presets
 * folder. The free functions build presets and scenes from a small number, so ids and codes can be
 * told in advance, and flatten results into lists that are easy to compare. Tests write through
 * storeRecord or addUserPreset, call the service, then read back with record and file. One data
 * provider is shared by the repository, the service and the helpers, so record reads from the same
 * store the service writes to.
 */
#pragma once

#include "common/data_providers/file_manager/file_managers.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/preset_data/document_preset_data_data_provider.h"
#include "common/models/alias/installed_content_fixture.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/repositories/preset/preset_metadata_repository.h"
#include "common/services/preset/preset_service.h"
#include "support/log_capture.h"
#include "test_hooks/sr_test_manager.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace sonorell::tests {

inline QString presetId(int n)
{
    // Pads n with zeros to twelve decimal digits, so presetId(2) ends in 000000000002 and the text
    // keeps the 8-4-4-4-12 layout of a UUID.
    return QStringLiteral("00000000-0000-1000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// A preset of a universe and a category, with the given globals and scenes.
inline PresetData presetData(int n, const QString& name, const QString& universe = QStringLiteral("Sea"),
    const QString& category = QStringLiteral("User"), std::vector<GlobalConfig> globals = {},
    std::vector<SceneConfigRef> scenes = {})
{
    // n goes into the id, the local code and the production code alike: number 4 gives LOC-4 and
    // PRE-4. A check on the local codes can therefore tell from which preset they were taken.
    return PresetData({ .id = UuidValue(presetId(n)),
        .defaultDisplayName = name,
        .locals = { LocalConfig(QStringLiteral("LOC-") + QString::number(n), 0) },
        .globals = std::move(globals),
        .scenes = std::move(scenes),
        .tags = { QStringLiteral("category=") + category, QStringLiteral("universe=") + universe,
            QStringLiteral("aliasProductionCode=PRE-") + QString::number(n) } });
}

inline SceneConfigRef scene(int n, const QString& name)
{
    // n also shifts the timestamp by n microseconds, so scenes with different numbers differ in
    // time as well as in id.
    return std::make_shared<const SceneConfig>(
        UuidValue(QStringLiteral("5c000000-0000-1000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))), name, n,
        Parameters({ .situation = QStringLiteral("relaxed"), .mood = QStringLiteral("neutral") }),
        MicroDateTime::fromMicrosecondsSinceEpoch(1'714'557'600'000'000LL + n, true));
}

inline QStringList globalCodes(const PresetData& data)
{
    QStringList codes;
    for (const GlobalConfig& global : data.globals()) {
        codes << global.aliasProductionCode();
    }
    return codes;
}

inline QStringList sceneNames(const std::vector<SceneConfigRef>& scenes)
{
    QStringList names;
    for (const SceneConfigRef& kept : scenes) {
        names << kept->name();
    }
    return names;
}

inline QString categoryOf(const PresetData& data)
{
    // A missing category reads as "none", so a comparison fails with a readable text and no empty
    // optional is dereferenced.
    return data.tags().getTagValue(SRAliasTag::category).value_or(QStringLiteral("none"));
}

// The preset library on a real encrypted database and a real presets folder: the preset, alias
// and preset-data providers and repositories as the root provider makes them, and the service.
class PresetLibraryTest : public InstalledContentDbTest {
protected:
    // The body runs after the member initialisers below, so this reset comes once the service is
    // built. The reset in the destructor comes before those members are destroyed.
    PresetLibraryTest() { SRTestManager::resetForTesting(); }
    ~PresetLibraryTest() override { SRTestManager::resetForTesting(); }

    // An installed global ambience alias of a universe.
    void installGlobal(
        const QString& code, const QString& name, const QString& universe = QStringLiteral("Sea"))
    {
        // The counter is raised first, so ids start at 1, and the asset below takes the same
        // number.
        const QString id
            = QStringLiteral("0c000000-0000-4000-8000-%1").arg(++m_installed, 12, 10, QLatin1Char('0'));
        const GlobalAsset variant = InstalledVariants::global(id, m_installed);
        waitForTask(aliases->create(Alias(AliasModel({ .name = name,
                                              .tags = { QStringLiteral("aliasProductionCode=") + code,
                                                  QStringLiteral("universe=") + universe } }),
            std::make_shared<const GlobalAsset>(variant))));
    }

    // A factory preset as content installs it: a record and no file.
    void storeRecord(const PresetData& data)
    {
        waitForTask(presetDataProvider->create(data.uuid().uuid(), data));
    }
    // A user preset as this program stores it: record and file.
    void addUserPreset(const PresetData& data) { waitForTask(presetRepository->addPreset(Preset(data))); }
    std::optional<PresetData> record(const QString& id) { return waitForTask(presetDataProvider->read(id)); }
    std::optional<PresetData> file(const QString& id) const
    {
        // The file is named after the id exactly as passed in. An empty result stands for a file
        // that cannot be opened, a missing one included.
        QFile file(presetsPath() + QLatin1Char('/') + id + QStringLiteral(".srpreset"));
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return PresetData::fromJson(parseJson(file.readAll()));
    }
    QString presetsPath() const { return folder.filePath(QStringLiteral("presets")); }

    // Members are initialised in declaration order, so folder has to stand before
    // presetRepository, whose initialiser calls presetsPath(). Destruction runs the other way
    // round and removes the directory after the providers are gone.
    QTemporaryDir folder;
    InitialisedLogCapture log { true };
    // Has to stand before the repository and the service, which are both built with this pointer.
    std::shared_ptr<DbPresetDataDataprovider> presetDataProvider
        = std::make_shared<DbPresetDataDataprovider>();
    std::shared_ptr<PresetMetadataRepository> presetRepository
        = std::make_shared<PresetMetadataRepository>(presetDataProvider,
            std::make_shared<DocumentPresetDataDataProvider>(
                std::make_shared<UserPresetFileManager>(presetsPath())));
    std::shared_ptr<AliasRepository> aliasRepository = std::make_shared<AliasRepository>(aliases);
    std::shared_ptr<PresetService> service
        = std::make_shared<PresetService>(presetRepository, presetDataProvider, aliasRepository);

private:
    int m_installed = 0;
};

} // namespace sonorell::tests
