/*
 * Turns the objects a health problem was found on into text. The list kinds share one template and
 * differ in title and in how an element is printed, while the single variant has its own prefix.
 */
#include "common/services/asset_integrity/health_check/sr_diagnostic_data.h"

#include "common/utils/text_forms.h"

namespace sonorell {

namespace {

// The count comes from the container itself, so three variants under the title "AV" begin
// "SRDiagnosticData: AV list: Count:3, Values:".
template <typename Range, typename ToText>
QString listText(const QString& title, const Range& items, ToText toText)
{
    return QStringLiteral("SRDiagnosticData: ") + title + QStringLiteral(" list: Count:")
        + QString::number(items.size()) + QStringLiteral(", Values:") + formatShortIterable(items, toText);
}

// A null pointer, alone or inside a list, prints as "null" instead of being dereferenced.
QString variantText(const std::shared_ptr<const AssetVariant>& variant)
{
    return variant ? variant->toString() : QStringLiteral("null");
}

} // namespace

QString SRDiagnosticDataAliasList::toString() const
{
    return listText(QStringLiteral("Alias"), m_aliases,
        [](const Alias& alias) { return alias.aliasModel().aliasProductionCode(); });
}

QString SRDiagnosticDataAliasModelList::toString() const
{
    return listText(QStringLiteral("Alias"), m_aliasModels,
        [](const AliasModel& model) { return model.aliasProductionCode(); });
}

QString SRDiagnosticDataAssetVariantList::toString() const
{
    return listText(QStringLiteral("AV"), m_assetVariants, variantText);
}

QString SRDiagnosticDataAssetVariant::toString() const
{
    return QStringLiteral("SRDiagnosticData (AV): ") + variantText(m_assetVariant);
}

} // namespace sonorell
