/*
 * Builds a tag item and keeps its validated value in step with its value text. Both factories go
 * through the one constructor, which looks up the definition by tag and then calls validate;
 * setValueAsString repeats that call after replacing the text.
 */
#include "common/utils/alias_tag_handling/sr_alias_tag_item.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_definition_handler.h"
#include "utils/contracts.h"

namespace sonorell {

SRAliasTagItem::SRAliasTagItem(
    QString keyAsString, SRAliasTag keyAsTag, SRAliasTagDiagnosticData diagnosticData, QString valueAsString)
    : m_keyAsString(std::move(keyAsString))
    , m_keyAsTag(keyAsTag)
    , m_definition(SRAliasTagDefinitionHandler::getDefinition(keyAsTag))
    , m_diagnosticData(std::move(diagnosticData))
    , m_valueAsString(std::move(valueAsString))
{
    Contracts::require(m_keyAsTag != SRAliasTag::unknown || !m_keyAsString.isEmpty(),
        QStringLiteral("A tag item needs a registered tag or a key text"));
    validate();
}

SRAliasTagItem SRAliasTagItem::registered(
    SRAliasTag tag, QString value, SRAliasTagDiagnosticData diagnosticData)
{
    return SRAliasTagItem(QString(), tag, std::move(diagnosticData), std::move(value));
}

SRAliasTagItem SRAliasTagItem::freeText(QString key, QString value, SRAliasTagDiagnosticData diagnosticData)
{
    return SRAliasTagItem(std::move(key), SRAliasTag::unknown, std::move(diagnosticData), std::move(value));
}

QString SRAliasTagItem::key() const
{
    // Registered items are made with an empty key text, so an empty text means the name comes from
    // the tag.
    return m_keyAsString.isEmpty() ? asString(m_keyAsTag) : m_keyAsString;
}

void SRAliasTagItem::setValueAsString(QString value)
{
    // The check comes before the assignment, so a refused item still holds its old text and value.
    if (m_definition == nullptr) {
        throw ArgumentError(QStringLiteral("The tag ") + key()
            + QStringLiteral(" has no definition; its value cannot be replaced"));
    }
    m_valueAsString = std::move(value);
    validate();
}

QString SRAliasTagItem::toString() const
{
    return key() + (isFreeText() ? QStringLiteral("(U)=") : QStringLiteral("(R)=")) + m_valueAsString;
}

void SRAliasTagItem::validate()
{
    // Without a definition the value is reset to the variant's first alternative, which holds
    // nothing.
    m_value = m_definition != nullptr ? m_definition->validate(m_diagnosticData, m_valueAsString)
                                      : SRAliasTagValue();
}

} // namespace sonorell
