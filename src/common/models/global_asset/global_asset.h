#pragma once

#include "common/json/json_fields.h"
#include "common/models/installed_asset/installed_asset.h"
#include "common/models/layer/layer.h"

#include <QString>

#include <vector>

namespace sonorell {

// A global ambience that plays on top of the locations: a single engine page with its layers.
// Immutable.
class GlobalAsset : public InstalledAsset<GlobalAsset> {
public:
    GlobalAsset(AssetVariantFields variant, UuidValue pageUuid, QString defaultDisplayName,
        std::vector<Layer> layers);

    // A whole global document: "meta" and the body "global".
    static GlobalAsset fromJson(const Json& document);

    AssetVariantType getAssetVariantType() const override { return AssetVariantType::global; }

    const UuidValue& pageUuid() const { return m_pageUuid; }
    const QString& defaultDisplayName() const { return m_defaultDisplayName; }
    // In ascending slot order.
    const std::vector<Layer>& layers() const { return m_layers; }

    bool operator==(const GlobalAsset&) const = default;

private:
    UuidValue m_pageUuid;
    QString m_defaultDisplayName;
    std::vector<Layer> m_layers;
};

} // namespace sonorell
