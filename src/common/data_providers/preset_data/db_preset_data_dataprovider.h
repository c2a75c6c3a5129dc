#pragma once

#include "common/data_providers/preset_data/i_preset_data_data_provider.h"
#include "common/models/preset_data/preset_data_mapper.h"

#include <memory>
#include <optional>
#include <vector>

namespace sonorell {

class Db;

// The preset records of the embedded database, keyed by the preset's lower-case UUID text.
class DbPresetDataDataprovider : public IPresetDataDataProvider {
public:
    static constexpr const char* kTypeName = "DbPresetDataDataprovider";

    // Takes the database that the start-up registered in the service locator.
    DbPresetDataDataprovider();

    // Stores the record under the data's own id, replacing one stored there; `id` is not the key.
    QCoro::Task<void> create(QString id, PresetData presetData) override;
    // Only when a record with `id` is stored; then as create. Otherwise the miss is logged.
    QCoro::Task<void> update(QString id, PresetData presetData) override;
    QCoro::Task<void> deletePreset(QString id) override;

    QCoro::Task<std::optional<PresetData>> read(QString id);
    // In stored order.
    QCoro::Task<std::vector<PresetData>> getAllPresets();
    // The first in stored order; a private preset has no back-end id and never matches.
    QCoro::Task<std::optional<PresetData>> getByOrrinAssetVariantId(qint64 orrinAssetVariantId);
    // The first stored record with the code, private or not.
    QCoro::Task<std::optional<PresetData>> getByOrrinAssetVariantProductionCode(QString productionCode);

private:
    void store(const PresetDataSchema& record);

    std::shared_ptr<Db> m_db;
    PresetDataMapper m_mapper;
};

} // namespace sonorell
