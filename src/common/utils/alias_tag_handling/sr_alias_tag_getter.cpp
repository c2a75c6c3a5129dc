/*
 * Reads tag values from a parsed list as text or as integers, falling back to a default when the
 * tag is missing. The universe and priority reads are thin wrappers that fix the tag and pass on
 * the report flag. Reporting never changes the value returned.
 */
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"

#include "common/extensions/string_extension.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_handler.h"

namespace sonorell {

std::optional<QString> SRAliasTagGetter::getValueAsString(
    SRAliasTag tag, std::optional<QString> defaultValue, bool reportWhenNotFound) const
{
    // An item that is found wins even if its text is empty; the default covers only a missing tag.
    if (const SRAliasTagItem* item = m_list.getTagItem(tag)) {
        return item->valueAsString();
    }
    if (reportWhenNotFound) {
        SRAliasTagHandler::reportError(
            m_list.diagnosticData(), QStringLiteral("Tag not found: ") + printedForm(tag));
    }
    return defaultValue;
}

qint64 SRAliasTagGetter::getValueAsInt(SRAliasTag tag, bool report, std::optional<qint64> defaultValue) const
{
    // Shared by both failure paths: with a default of 5, a missing tag and the value "abc" both
    // give 5.
    const qint64 fallback = defaultValue.value_or(kIntFallback);
    const SRAliasTagItem* item = m_list.getTagItem(tag);
    if (item == nullptr) {
        if (report) {
            SRAliasTagHandler::reportError(
                m_list.diagnosticData(), asString(tag) + QStringLiteral(" not found."));
        }
        return fallback;
    }
    if (const std::optional<qint64> parsed = StringExtension::tryParseInt(item->valueAsString())) {
        return *parsed;
    }
    if (report) {
        SRAliasTagHandler::reportError(m_list.diagnosticData(),
            asString(tag) + QStringLiteral(" has invalid value:") + item->valueAsString());
    }
    return fallback;
}

std::optional<QString> SRAliasTagGetter::getUniverseTagValue(
    std::optional<QString> defaultValue, bool reportWhenNotFound) const
{
    return getValueAsString(SRAliasTag::universe, std::move(defaultValue), reportWhenNotFound);
}

qint64 SRAliasTagGetter::getSRMapPriority(bool reportWhenNotFound) const
{
    // Passes no default, so a missing or unreadable priority gives -99, which a caller cannot tell
    // from a stored "-99".
    return getValueAsInt(SRAliasTag::srmapPriority, reportWhenNotFound);
}

} // namespace sonorell
