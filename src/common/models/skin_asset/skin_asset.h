#pragma once

#include "common/json/json_fields.h"
#include "common/models/installed_asset/installed_asset.h"
#include "common/models/skin_asset/skin_colors.h"

#include <QString>

#include <vector>

namespace sonorell {

// A skin: accent colours and a background image (in the skin's content folder) that the soundboard
// draws with the given opacity. Immutable.
class SkinAsset : public InstalledAsset<SkinAsset> {
public:
    SkinAsset(AssetVariantFields variant, QString defaultDisplayName, double backgroundOpacity,
        std::vector<SkinColors> colors);

    // A whole skin document: "meta" and the body "skin". Unlike the other kinds, the body may
    // carry the back-end id, hash and asset name itself.
    static SkinAsset fromJson(const Json& document);

    AssetVariantType getAssetVariantType() const override { return AssetVariantType::skin; }

    const QString& defaultDisplayName() const { return m_defaultDisplayName; }
    // From 0 to 1.
    double backgroundOpacity() const { return m_backgroundOpacity; }
    // A skin read from a document has exactly one entry; consumers use the first.
    const std::vector<SkinColors>& colors() const { return m_colors; }

    bool operator==(const SkinAsset&) const = default;

private:
    QString m_defaultDisplayName;
    double m_backgroundOpacity;
    std::vector<SkinColors> m_colors;
};

} // namespace sonorell
