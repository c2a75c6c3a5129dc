/*
 * Holds the parts of the typed aliases that need no template: the error for a variant of the wrong
 * kind, and the path of a variant's asset.
 */
#include "common/models/alias/typed_alias.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/private_assets.h"
#include "common/utils/safe_path.h"
#include "common/utils/text_forms.h"

namespace sonorell::TypedAliases {

void throwWrongVariant(const char* caller, const Alias& alias)
{
    // The variant may be null here, since the failed cast in variantAs does not tell a missing
    // variant from one of another kind.
    const auto& variant = alias.assetVariant();
    throw ArgumentError(QLatin1String(caller) + QStringLiteral(": the variant of alias \"")
        + alias.aliasModel().aliasProductionCode() + QStringLiteral("\" is of the wrong kind: ")
        + (variant ? textForm(variant->getAssetVariantType()) : QStringLiteral("none")));
}

QString assetLocation(const AssetVariant& variant, const std::optional<QString>& assetName)
{
    // A missing id or name becomes an empty text and goes through the same checks as a present
    // one.
    const QString id = variant.id() ? variant.id()->uuid() : QString();
    const QString name = assetName.value_or(QString());
    SafePath::requireAssetId(id);
    SafePath::requirePlainFileName(name);
    return PrivateAssets::assetDirectory(id, !variant.orrinAssetVariantId().has_value()) + QLatin1Char('/')
        + name;
}

} // namespace sonorell::TypedAliases
