#pragma once

#include "common/models/asset_variant/asset_variant_type.h"
#include "common/utils/uuid_value.h"

#include <QString>

#include <optional>

namespace sonorell {

// The base of every installed variant: what each kind answers, whatever its own fields are.
// A variant without a back-end variant id is a private one everywhere in the program.
class AssetVariant {
public:
    virtual ~AssetVariant() = default;

    virtual AssetVariantType getAssetVariantType() const = 0;
    virtual std::optional<qint64> orrinAssetVariantId() const = 0;
    virtual std::optional<QString> orrinAssetVariantProductionCode() const = 0;
    virtual std::optional<QString> orrinAssetVariantHash() const = 0;
    // Every stored variant has one; a universe derived from tags and the map asset have none.
    virtual std::optional<UuidValue> id() const = 0;

    // "{ AVId:7, PC:code, hash: h, uuid: u }", "null" for what is absent.
    virtual QString toString() const;

protected:
    AssetVariant() = default;
    AssetVariant(const AssetVariant&) = default;
    AssetVariant& operator=(const AssetVariant&) = default;
};

} // namespace sonorell
