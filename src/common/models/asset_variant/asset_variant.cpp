/*
 * Builds the one-line text of a variant from its virtual getters, so each kind of variant shares
 * the same format.
 */
#include "common/models/asset_variant/asset_variant.h"

namespace sonorell {

namespace {

// Only an absent text becomes "null"; a present but empty one stays empty, as in "PC:, hash: ".
QString orNull(const std::optional<QString>& text)
{
    return text.value_or(QStringLiteral("null"));
}

} // namespace

QString AssetVariant::toString() const
{
    const std::optional<qint64> variantId = orrinAssetVariantId();
    const std::optional<UuidValue> uuid = id();
    return QStringLiteral("{ AVId:") + (variantId ? QString::number(*variantId) : QStringLiteral("null"))
        + QStringLiteral(", PC:") + orNull(orrinAssetVariantProductionCode()) + QStringLiteral(", hash: ")
        + orNull(orrinAssetVariantHash()) + QStringLiteral(", uuid: ")
        + (uuid ? uuid->uuid() : QStringLiteral("null")) + QStringLiteral(" }");
}

} // namespace sonorell
