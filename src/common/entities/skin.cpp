/*
 * Builds a skin from its fields and parses its tag texts once, at construction.
 */
#include "common/entities/skin.h"

#include "common/utils/alias_tag_handling/sr_alias_tag_handler.h"

namespace sonorell {

// The parser reads m_fields because the parameter has already been moved from; m_fields must
// therefore stay declared before m_tagItemList.
Skin::Skin(Fields fields)
    : m_fields(std::move(fields))
    , m_tagItemList(SRAliasTagHandler::instance().parseTags(SRTagParserInput(m_fields.tags,
          SRAliasTagDiagnosticData(std::nullopt, m_fields.orrinAssetVariantId, m_fields.name))))
{
    // The parsed list is what the skin holds from now on.
    m_fields.tags.clear();
}

QString Skin::toString() const
{
    return QStringLiteral("Skin id:{") + m_fields.id + QStringLiteral("}, name:{") + m_fields.name
        + QStringLiteral("}, assetName:{") + m_fields.assetName + QStringLiteral("}, aliasProductionCode:{")
        + m_fields.aliasProductionCode + QLatin1Char('}');
}

} // namespace sonorell
