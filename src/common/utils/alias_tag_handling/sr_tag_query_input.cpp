#include "common/utils/alias_tag_handling/sr_tag_query_input.h"

#include "utils/contracts.h"

namespace sonorell {

SRTagQueryInput::SRTagQueryInput(SRAliasTag tag)
    : m_tag(tag)
{
    Contracts::require(tag != SRAliasTag::unknown, QStringLiteral("A tag query needs a registered tag"));
}

} // namespace sonorell
