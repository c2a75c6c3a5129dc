#include "common/utils/alias_tag_handling/sr_alias_tag.h"

namespace sonorell {

QString asString(SRAliasTag tag)
{
    return enumNameTable(tag).valueName(static_cast<int>(tag));
}

QString createKeyValueString(SRAliasTag tag, const QString& value)
{
    return asString(tag) + QLatin1Char('=') + value;
}

QString printedForm(SRAliasTag tag)
{
    return enumNameTable(tag).typeName() + QLatin1Char('.') + asString(tag);
}

} // namespace sonorell
