#pragma once

#include "common/models/alias/alias.h"
#include "common/models/asset_variant/asset_variant.h"

#include <QString>

#include <memory>
#include <optional>

namespace sonorell {

namespace TypedAliases {

[[noreturn]] void throwWrongVariant(const char* caller, const Alias& alias);

// The alias's variant taken as the given kind class; another kind or no variant is an
// ArgumentError naming the caller, since callers only convert aliases that they selected by kind.
template <typename Asset> std::shared_ptr<const Asset> variantAs(const Alias& alias, const char* caller)
{
    auto variant = std::dynamic_pointer_cast<const Asset>(alias.assetVariant());
    if (!variant) {
        throwWrongVariant(caller, alias);
    }
    return variant;
}

// The variant's folder below the content folder ("private/" in front for a variant without
// back-end id), "/" and its asset name. Both come from packages, so the id must be an asset id
// and the name a plain file name: anything else raises UnsafePathException.
QString assetLocation(const AssetVariant& variant, const std::optional<QString>& assetName);

} // namespace TypedAliases

// An alias whose variant is known to be of one kind (Asset), made with fromAlias. Self is the
// typed alias class, which befriends this one for its constructor.
template <typename Self, typename Asset> class TypedAlias : public Alias {
public:
    // The same model and variant, the variant taken as Asset.
    static Self fromAlias(const Alias& alias)
    {
        TypedAliases::variantAs<Asset>(alias, Self::kTypeName);
        return Self(alias);
    }

    // Never null.
    std::shared_ptr<const Asset> assetVariant() const
    {
        return std::static_pointer_cast<const Asset>(Alias::assetVariant());
    }

protected:
    explicit TypedAlias(const Alias& alias)
        : Alias(alias)
    {
    }
};

// A typed alias whose variant's files lie in a folder of their own below the content folder.
template <typename Self, typename Asset> class PlacedAlias : public TypedAlias<Self, Asset> {
public:
    QString assetLocation() const
    {
        const auto variant = this->assetVariant();
        return TypedAliases::assetLocation(*variant, variant->assetName());
    }

protected:
    explicit PlacedAlias(const Alias& alias)
        : TypedAlias<Self, Asset>(alias)
    {
    }
};

} // namespace sonorell
