#pragma once

#include "common/utils/enum_support.h"

#include <QString>

namespace sonorell {

// The registered tag keys; a value's text is the key as tag texts write it. `unknown` marks a
// free-text tag.
SR_ENUM(SRAliasTag, unknown, category, universe, srmapPriority, aliasProductionCode, state, inactive,
    metaType, displayPriority)
SR_DECLARE_SR_ENUM(SRAliasTag)
inline QString asString(SRAliasTag tag)
{
    return enumValueName(tag);
}

// "key=value", as a new tag is written ("category=User").
QString createKeyValueString(SRAliasTag tag, const QString& value);

} // namespace sonorell
