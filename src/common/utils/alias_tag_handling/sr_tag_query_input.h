#pragma once

#include "common/utils/alias_tag_handling/sr_alias_tag.h"

namespace sonorell {

// Names the registered tag of a lookup. `unknown` is a contract violation and matches nothing.
class SRTagQueryInput {
public:
    // Implicit, so that lookups read list.getTagValue(SRAliasTag::universe).
    SRTagQueryInput(SRAliasTag tag); // NOLINT(google-explicit-constructor)

    SRAliasTag tag() const { return m_tag; }
    bool matches(SRAliasTag tag) const { return m_tag != SRAliasTag::unknown && tag == m_tag; }

private:
    SRAliasTag m_tag;
};

} // namespace sonorell
