#pragma once

#include "common/data_providers/preset_data/i_preset_data_data_provider.h"

#include <QByteArray>

#include <memory>

namespace sonorell {

class IUserPresetFileManager;

// The user preset files "<id>.srpreset" in the presets folder: the compact UTF-8 JSON of the
// preset with its meta block. Preset ids arrive in shared and downloaded files, so an id that is
// not a plain asset id is refused with UnsafePathException before anything is touched. A file is
// replaced as a whole or not at all.
class DocumentPresetDataDataProvider : public IPresetDataDataProvider {
public:
    static constexpr const char* kTypeName = "DocumentPresetDataDataProvider";

    explicit DocumentPresetDataDataProvider(std::shared_ptr<IUserPresetFileManager> fileManager);

    // Creates the presets folder when it is missing; an existing file is replaced.
    QCoro::Task<void> create(QString id, PresetData presetData) override;
    QCoro::Task<void> update(QString id, PresetData presetData) override;
    QCoro::Task<void> deletePreset(QString id) override;

    // The file's whole content for the preset.
    static QByteArray encode(const PresetData& presetData);

private:
    QCoro::Task<void> write(QString fileName, const PresetData& presetData);

    std::shared_ptr<IUserPresetFileManager> m_fileManager;
};

} // namespace sonorell
