#pragma once

#include "common/json/json_fields.h"
#include "common/models/installed_asset/installed_asset.h"
#include "common/models/sound_asset/sound_density_level.h"

#include <QString>

#include <optional>
#include <vector>

namespace sonorell {

// A one-shot sound of the soundboard's sound page, offered at one or more densities. Immutable.
class SoundAsset : public InstalledAsset<SoundAsset> {
public:
    SoundAsset(AssetVariantFields variant, QString defaultDisplayName, std::optional<QString> description,
        std::vector<SoundDensityLevel> densityLevels);

    // A whole sound document: "meta" and the body "sound".
    static SoundAsset fromJson(const Json& document);

    AssetVariantType getAssetVariantType() const override { return AssetVariantType::sound; }

    const QString& defaultDisplayName() const { return m_defaultDisplayName; }
    const std::optional<QString>& description() const { return m_description; }
    // In document order; which densities appear, how often and in which order is the document's
    // choice (the soundboard plays the first high one).
    const std::vector<SoundDensityLevel>& densityLevels() const { return m_densityLevels; }

    bool operator==(const SoundAsset&) const = default;

private:
    QString m_defaultDisplayName;
    std::optional<QString> m_description;
    std::vector<SoundDensityLevel> m_densityLevels;
};

} // namespace sonorell
