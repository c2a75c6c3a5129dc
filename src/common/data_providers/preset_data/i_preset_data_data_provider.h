#pragma once

#include "common/models/preset_data/preset_data.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

// A preset is kept twice, as a database record and as a user preset file; both copies are
// written through this interface, the database first.
class IPresetDataDataProvider {
public:
    static constexpr const char* kTypeName = "IPresetDataDataProvider";

    virtual ~IPresetDataDataProvider() = default;

    virtual QCoro::Task<void> create(QString id, PresetData presetData) = 0;
    // Writes only over a stored copy; without one nothing is written.
    virtual QCoro::Task<void> update(QString id, PresetData presetData) = 0;
    // Nothing happens without a stored copy.
    virtual QCoro::Task<void> deletePreset(QString id) = 0;
};

} // namespace sonorell
