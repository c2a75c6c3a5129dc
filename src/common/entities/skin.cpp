#include "common/entities/skin.h"

#include "common/utils/alias_tag_handling/sr_alias_tag_handler.h"

namespace sonorell {

Skin::Skin(Fields fields)
    : m_fields(std::move(fields))
    , m_tagItemList(SRAliasTagHandler::instance().parseTags(SRTagParserInput(m_fields.tags,
          SRAliasTagDiagnosticData(std::nullopt, m_fields.orrinAssetVariantId, m_fields.name))))
{
    // The parsed list is what the skin holds from now on.
    m_fields.tags.clear();
}

} // namespace sonorell
