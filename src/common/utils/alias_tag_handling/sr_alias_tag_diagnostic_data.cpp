/*
 * Builds the origin text for reports from whichever parts are set.
 */
#include "common/utils/alias_tag_handling/sr_alias_tag_diagnostic_data.h"

namespace sonorell {

SRAliasTagDiagnosticData::SRAliasTagDiagnosticData(
    std::optional<qint64> aliasId, std::optional<qint64> assetVariantId, QString data)
    : m_aliasId(aliasId)
    , m_assetVariantId(assetVariantId)
    , m_data(std::move(data))
{
}

QString SRAliasTagDiagnosticData::toString() const
{
    // Tests for presence, not value, so an alias id of 0 is still printed. With only variant id 7
    // the text is "DiagnosticData:  AvId:7", with two blanks.
    QString text = m_aliasId ? QStringLiteral("AliasId:") + QString::number(*m_aliasId)
                             : QStringLiteral("DiagnosticData: ");
    if (m_assetVariantId) {
        text += QStringLiteral(" AvId:") + QString::number(*m_assetVariantId);
    }
    if (!m_data.isEmpty()) {
        text += QStringLiteral(" Data:") + m_data;
    }
    return text;
}

} // namespace sonorell
