/*
 * Builds the line that the shared create operation logs before its write; it needs no template
 * parameter, so one compiled copy serves every kind.
 */
#include "common/data_providers/asset_variant/db_asset_variant_data_provider.h"

namespace sonorell {

QString assetCreateLogText(const QString& kind, std::optional<qint64> orrinAssetVariantId,
    const QString& label, const std::optional<QString>& value, const QString& key)
{
    const QString null = QStringLiteral("null");
    // A value that is present but empty leaves "PC:, Key:", distinct from "PC:null, Key:" for an
    // absent one.
    return QStringLiteral("creating ") + kind + QStringLiteral(": AVId:")
        + (orrinAssetVariantId ? QString::number(*orrinAssetVariantId) : null) + QStringLiteral(", ") + label
        + QLatin1Char(':') + value.value_or(null) + QStringLiteral(", Key:") + key;
}

} // namespace sonorell
