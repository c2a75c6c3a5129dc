/*
 * Joins key and value unchanged, without trimming or escaping '='.
 */
#include "common/utils/alias_tag_handling/sr_alias_tag.h"

namespace sonorell {

QString createKeyValueString(SRAliasTag tag, const QString& value)
{
    return asString(tag) + QLatin1Char('=') + value;
}

} // namespace sonorell
