#pragma once

#include "common/json/json_fields.h"
#include "common/models/installed_asset/installed_asset.h"
#include "common/models/layer/layer.h"

#include <QString>

#include <optional>
#include <vector>

namespace sonorell {

// One piece of adaptive music: a single engine page whose layers are mixed by intensity and mood.
// It has no display name of its own; its alias names it. Immutable.
class MusicAsset : public InstalledAsset<MusicAsset> {
public:
    MusicAsset(AssetVariantFields variant, UuidValue pageUuid, std::optional<QString> description,
        std::vector<Layer> layers);

    // A whole music document: "meta" and the body "music".
    static MusicAsset fromJson(const Json& document);

    AssetVariantType getAssetVariantType() const override { return AssetVariantType::music; }

    const UuidValue& pageUuid() const { return m_pageUuid; }
    const std::optional<QString>& description() const { return m_description; }
    // In ascending slot order.
    const std::vector<Layer>& layers() const { return m_layers; }

    bool operator==(const MusicAsset&) const = default;

private:
    UuidValue m_pageUuid;
    std::optional<QString> m_description;
    std::vector<Layer> m_layers;
};

} // namespace sonorell
