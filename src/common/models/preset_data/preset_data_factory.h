#pragma once

#include "common/models/preset_data/preset_data.h"
#include "common/utils/file/capped_file.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Makes presets from the preset files of packages.
class PresetDataFactory {
public:
    // Far above any preset; a larger file is refused before it is read.
    static constexpr qint64 kMaxFileSize = CappedFile::kMaxDocumentSize;

    // Reads the .srpreset file at path and gives it as a factory preset: its tags replaced by the
    // single "category=Factory". Errors of reading, of decoding (the top level must be an object)
    // and of PresetData::fromJson reach the caller.
    static QCoro::Task<PresetData> fromFactoryPreset(QString path);
};

} // namespace sonorell
