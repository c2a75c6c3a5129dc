#pragma once

#include "common/utils/alias_tag_handling/sr_alias_tag.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_definition.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_diagnostic_data.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_value.h"

#include <QString>

namespace sonorell {

// One parsed tag: a registered one (key as tag, empty key text) or a free-text one (key as
// `unknown`, the key text as written). The value is validated by the tag's definition.
class SRAliasTagItem {
public:
    // A key text for a free-text item; a registered item passes an empty one. Either the tag is
    // registered or the key text is not empty (a contract; the item is made all the same).
    SRAliasTagItem(QString keyAsString, SRAliasTag keyAsTag, SRAliasTagDiagnosticData diagnosticData,
        QString valueAsString);

    static SRAliasTagItem registered(SRAliasTag tag, QString value, SRAliasTagDiagnosticData diagnosticData);
    static SRAliasTagItem freeText(QString key, QString value, SRAliasTagDiagnosticData diagnosticData);

    const QString& keyAsString() const { return m_keyAsString; }
    SRAliasTag keyAsTag() const { return m_keyAsTag; }
    bool isFreeText() const { return m_keyAsTag == SRAliasTag::unknown; }
    // Null for free-text items and tags without a definition.
    const SRAliasTagDefinition* definition() const { return m_definition; }
    const SRAliasTagDiagnosticData& diagnosticData() const { return m_diagnosticData; }
    // The key text when there is one, else the registered tag's text.
    QString key() const;

    const QString& valueAsString() const { return m_valueAsString; }
    // Stores the text and validates it again; only a tag with a definition takes a new value,
    // any other item raises ArgumentError.
    void setValueAsString(QString value);
    // What the definition made of the value text; none without a definition.
    const SRAliasTagValue& value() const { return m_value; }

    // "key(U)=value" for a free-text item, "key(R)=value" for a registered one.
    QString toString() const;

private:
    void validate();

    QString m_keyAsString;
    SRAliasTag m_keyAsTag;
    const SRAliasTagDefinition* m_definition;
    SRAliasTagDiagnosticData m_diagnosticData;
    QString m_valueAsString;
    SRAliasTagValue m_value;
};

} // namespace sonorell
