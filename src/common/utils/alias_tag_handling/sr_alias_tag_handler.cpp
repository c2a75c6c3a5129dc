/*
 * Turns raw tag texts into tag items by looking each key up in two hash maps that the constructor
 * fills from the tag enum. parseTags tries the exact spelling, then the lower-case one, and
 * otherwise keeps the key as free text. Problems go through reportError to the exception handler
 * while the loop carries on.
 */
#include "common/utils/alias_tag_handling/sr_alias_tag_handler.h"

#include "common/exception_handling/exception_handler.h"
#include "utils/contracts.h"

namespace sonorell {

SRAliasTagHandler::SRAliasTagHandler()
{
    for (const SRAliasTag tag : enumValues<SRAliasTag>()) {
        m_exactMap.insert(asString(tag), tag);
        m_lowerCaseMap.insert(asString(tag).toLower(), tag);
    }
}

const SRAliasTagHandler& SRAliasTagHandler::instance()
{
    static const SRAliasTagHandler handler;
    return handler;
}

SRAliasTagItemList SRAliasTagHandler::parseTags(const SRTagParserInput& input) const
{
    Contracts::require(!m_exactMap.isEmpty(), QStringLiteral("The alias tag map is empty"));
    const SRAliasTagDiagnosticData& diagnosticData = input.diagnosticData();
    SRAliasTagItemList result(diagnosticData);
    if (!input.tags()) {
        return result;
    }
    for (const QString& tag : *input.tags()) {
        const QStringList parts = tag.split(QLatin1Char('='));
        // A text without an equals sign gives one part and is skipped; "key=" gives two, the
        // second empty, and passes.
        if (parts.size() != 2) {
            reportError(diagnosticData, QStringLiteral("Malformed alias tag: ") + tag);
            continue;
        }
        const QString& key = parts.at(0);
        const QString& value = parts.at(1);
        // The exact lookup comes first because a correctly spelt key would also be found in the
        // lower-case map and then be reported.
        if (const auto exact = m_exactMap.constFind(key); exact != m_exactMap.constEnd()) {
            result.add(SRAliasTagItem::registered(exact.value(), value, diagnosticData));
        } else if (const auto lower = m_lowerCaseMap.constFind(key.toLower());
                   lower != m_lowerCaseMap.constEnd()) {
            reportError(diagnosticData, QStringLiteral("Tag name differs in case sensitivity."));
            result.add(SRAliasTagItem::registered(lower.value(), value, diagnosticData));
        } else {
            result.add(SRAliasTagItem::freeText(key, value, diagnosticData));
        }
    }
    return result;
}

void SRAliasTagHandler::reportError(const SRAliasTagDiagnosticData& diagnosticData, const QString& message)
{
    SRExceptionHandler::instance().reportError(std::make_exception_ptr(SRException(QLatin1String(kTypeName)
        + QStringLiteral(": ") + message + QLatin1Char(' ') + diagnosticData.toString())));
}

} // namespace sonorell
