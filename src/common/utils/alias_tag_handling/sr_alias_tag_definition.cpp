/*
 * Checks tag values by kind and holds the table that maps a tag to its checker. Category and
 * priority values are compared or parsed, while the other registered tags take their text as it
 * is. Problems go to the exception handler as reports and validation carries on with a fallback
 * value.
 */
#include "common/utils/alias_tag_handling/sr_alias_tag_definition.h"

#include "common/exception_handling/exception_handler.h"
#include "common/extensions/string_extension.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_definition_handler.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_handler.h"

#include <map>
#include <memory>

namespace sonorell {

SRAliasTagValue SRAliasTagDefinitionCategory::validate(
    const SRAliasTagDiagnosticData& diagnosticData, const QString& value) const
{
    SRAliasTagValue result;
    for (const SRCategory category : namedCategories()) {
        const QString expected = categoryText(category);
        if (value == expected) {
            return category;
        }
        // The exception is wrapped without being thrown, so control stays here. For "user" the
        // report names "User" as expected.
        if (value.compare(expected, Qt::CaseInsensitive) == 0) {
            // Reported without the tag handler's prefix; the stack is the one at this call.
            SRExceptionHandler::instance().reportError(std::make_exception_ptr(
                SRException(QStringLiteral("Value is not exactly the same. Expected: ") + expected
                    + QStringLiteral(", Got: ") + value + QStringLiteral(". Data: ")
                    + diagnosticData.toString())));
            // No return here, so a later category that matches exactly can still win.
            result = category;
        }
    }
    return result;
}

SRAliasTagValue SRAliasTagDefinitionSRMapPriority::validate(
    const SRAliasTagDiagnosticData& diagnosticData, const QString& value) const
{
    if (value.isEmpty()) {
        return qint64 { 0 };
    }
    if (const std::optional<qint64> parsed = StringExtension::tryParseInt(value)) {
        return *parsed;
    }
    SRAliasTagHandler::reportError(diagnosticData,
        QStringLiteral("For alias-tag ") + asString(tag()) + QStringLiteral(", invalid srmapPriority value '")
            + value + QStringLiteral("' given."));
    // The same result as for an empty value; only the report tells the two apart.
    return qint64 { 0 };
}

SRAliasTagValue SRAliasTagDefinitionAnyValue::validate(
    const SRAliasTagDiagnosticData& /*diagnosticData*/, const QString& value) const
{
    return value;
}

const SRAliasTagDefinition* SRAliasTagDefinitionHandler::getDefinition(SRAliasTag tag)
{
    // Built on the first call by a lambda that runs once, with initialisation that is thread-safe
    // in C++. The map is const afterwards, so the raw pointers handed out stay valid.
    static const auto definitions = [] {
        std::map<SRAliasTag, std::unique_ptr<const SRAliasTagDefinition>> map;
        map.emplace(SRAliasTag::category, std::make_unique<SRAliasTagDefinitionCategory>());
        map.emplace(SRAliasTag::universe, std::make_unique<SRAliasTagDefinitionUniverse>());
        map.emplace(SRAliasTag::srmapPriority, std::make_unique<SRAliasTagDefinitionSRMapPriority>());
        map.emplace(
            SRAliasTag::aliasProductionCode, std::make_unique<SRAliasTagDefinitionAliasProductionCode>());
        map.emplace(SRAliasTag::displayPriority, std::make_unique<SRAliasTagDefinitionDisplayPriority>());
        map.emplace(SRAliasTag::state, std::make_unique<SRAliasTagDefinitionState>());
        return map;
    }();
    const auto it = definitions.find(tag);
    // Tags left out of the map give null, so callers must check before they validate.
    return it == definitions.end() ? nullptr : it->second.get();
}

} // namespace sonorell
