#pragma once

#include "common/json/json_fields.h"

namespace sonorell {

// The "meta" object of a ".srpreset" file; its type text is always "preset".
class PresetMetadataBlock {
public:
    // The version the preset file writer puts in every file it writes.
    static constexpr int kCurrentVersion = 2;

    explicit PresetMetadataBlock(int version) : m_version(version) {}

    // {"type": "preset", "version": version}.
    Json toJson() const;

    int version() const { return m_version; }

private:
    int m_version;
};

} // namespace sonorell
