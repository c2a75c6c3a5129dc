#pragma once

#include "common/models/alias/alias_model.h"
#include "common/models/asset_variant/asset_variant_type.h"

#include <QString>

#include <memory>

namespace sonorell {

class OrrinAssetVariant;

// A catalogue alias: the received model without comment and with both privacy flags false,
// linked to its catalogue variant (a link that does not own, see OrrinAsset).
class OrrinAlias : public AliasModel {
public:
    static constexpr const char* kTypeName = "OrrinAlias";

    explicit OrrinAlias(const AliasModel& received);

    std::shared_ptr<const OrrinAssetVariant> assetVariant() const { return m_assetVariant.lock(); }
    void setAssetVariant(const std::shared_ptr<const OrrinAssetVariant>& variant)
    {
        m_assetVariant = variant;
    }

    // The kind of the linked variant's asset; before linking, what the model itself says.
    AssetVariantType catalogueAssetType() const;
    // Active, and a music alias carries an alias production code.
    bool isValid() const;
    // Rules the alias out of use for this catalogue.
    void disable() { markInactive(); }

    // "{ AliasId:1, AVId:2, Name:\"n\", PC:\"p\", tags:[...], assetType:music }"
    QString toString() const;

private:
    std::weak_ptr<const OrrinAssetVariant> m_assetVariant;
};

} // namespace sonorell
