#pragma once

#include "common/utils/alias_tag_handling/sr_alias_tag_definition.h"

namespace sonorell {

// The definitions of the registered tags, made once for the process. `unknown`, `inactive` and
// `metaType` have none.
class SRAliasTagDefinitionHandler {
public:
    // Lives as long as the process; null when the tag has no definition.
    static const SRAliasTagDefinition* getDefinition(SRAliasTag tag);
};

} // namespace sonorell
