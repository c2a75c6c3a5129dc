#pragma once

#include "common/json/json_fields.h"
#include "common/models/meta/meta_enum.h"

#include <optional>

namespace sonorell {

// The "metaType" block of a meta document of format version 2: which kind of meta content the
// package carries.
class AssetSpecificMetaBlock {
public:
    explicit AssetSpecificMetaBlock(std::optional<MetaSubType> type = std::nullopt,
                                    std::optional<int> version = std::nullopt);

    // "type" must be a text (none when it names no MetaSubType); "version" an integer or none.
    // Any failure raises SRWrappedException with the block's text as data.
    static AssetSpecificMetaBlock fromJson(const Json& json);
    // {"type": text or null, "version": integer or null}.
    Json toJson() const;

    const std::optional<MetaSubType>& type() const { return m_type; }
    const std::optional<int>& version() const { return m_version; }

    bool operator==(const AssetSpecificMetaBlock&) const = default;

private:
    std::optional<MetaSubType> m_type;
    std::optional<int> m_version;
};

} // namespace sonorell
