#pragma once

#include "common/repositories/preset/i_preset_metadata_repository.h"

namespace sonorell {

class DbPresetDataDataprovider;
class IPresetDataDataProvider;

// Writes every change to the preset records and to the user preset files. Factory presets have
// records and no file, so their edits reach the database only.
class PresetMetadataRepository : public IPresetMetadataRepository {
public:
    static constexpr const char* kTypeName = "PresetMetadataRepository";

    PresetMetadataRepository(
        std::shared_ptr<DbPresetDataDataprovider> database, std::shared_ptr<IPresetDataDataProvider> files);

    QCoro::Task<std::shared_ptr<const PresetList>> loadPresets(Universe universe) override;
    QCoro::Task<PresetList> loadAllPresets() override;
    std::shared_ptr<const PresetList> presets() const override { return m_presets; }
    QCoro::Task<std::optional<Preset>> find(QString id) override;
    QCoro::Task<bool> exists(QString id) override;
    QCoro::Task<void> addPreset(Preset preset) override;
    QCoro::Task<void> editPreset(Preset preset) override;
    QCoro::Task<void> editPresetScene(Preset preset) override;
    QCoro::Task<void> deletePreset(QString id) override;
    QCoro::Task<std::optional<PresetData>> getPresetData(QString id) override;
    QCoro::Task<void> migrateWinLoseMusic() override;
    const std::vector<PresetInvalidException>& errors() const override { return m_errors; }
    void resetErrors() override { m_errors.clear(); }

    // "AliasPC:<code>, AVId:<id>, AliasName:<code>, DisplayName:<name>, AV:<preset id>".
    static QString getPresetString(const Preset& preset);

private:
    // Updates the record and reads it back; no record read back is an error.
    QCoro::Task<PresetData> updateRecord(QString id, PresetData data);
    // Rewrites an existing user file, from the record read back after its update when going
    // through the database, and moves the preset first.
    QCoro::Task<void> edit(Preset preset, bool throughDatabase);
    void moveToFront(const Preset& preset);
    void replaceList(PresetList presets);

    std::shared_ptr<DbPresetDataDataprovider> m_database;
    std::shared_ptr<IPresetDataDataProvider> m_files;
    std::shared_ptr<PresetList> m_presets = std::make_shared<PresetList>();
    std::vector<PresetInvalidException> m_errors;
};

} // namespace sonorell
