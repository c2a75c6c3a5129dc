#pragma once

#include "common/utils/alias_tag_handling/sr_alias_tag.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_item_list.h"

#include <QString>

#include <optional>

namespace sonorell {

// Typed reads of one parsed tag list, with defaults. Reports go through the tag handler with
// the list's diagnostic data. Reads the list it was given, which must outlive it.
class SRAliasTagGetter {
public:
    // The fallback of integer reads without a default of their own.
    static constexpr qint64 kIntFallback = -99;

    explicit SRAliasTagGetter(const SRAliasTagItemList& list)
        : m_list(list)
    {
    }

    // The first registered item's value text; otherwise "Tag not found: SRAliasTag.x" is
    // reported (when asked) and defaultValue is given.
    std::optional<QString> getValueAsString(SRAliasTag tag,
        std::optional<QString> defaultValue = std::nullopt, bool reportWhenNotFound = true) const;
    // The first registered item's value text as an integer; a value that does not parse or a
    // missing tag is reported (when asked) and gives defaultValue, or -99 without one.
    qint64 getValueAsInt(
        SRAliasTag tag, bool report, std::optional<qint64> defaultValue = std::nullopt) const;
    std::optional<QString> getUniverseTagValue(
        std::optional<QString> defaultValue = std::nullopt, bool reportWhenNotFound = true) const;
    qint64 getSRMapPriority(bool reportWhenNotFound = true) const;

private:
    const SRAliasTagItemList& m_list;
};

} // namespace sonorell
