#pragma once

#include <QString>

#include <array>

namespace sonorell {

// The keys of the protected settings; their names are the entries of the settings file.
enum class SRSIKey {
    OrrinProduction,
    OrrinStaging,
    OrrinProductionAssetUri,
    OrrinStagingAssetUri,
    DbKey,
    DeveloperMenuKey,
    SavetyCheck,
};

inline constexpr std::array<SRSIKey, 7> kAllSRSIKeys = {
    SRSIKey::OrrinProduction, SRSIKey::OrrinStaging, SRSIKey::OrrinProductionAssetUri,
    SRSIKey::OrrinStagingAssetUri, SRSIKey::DbKey, SRSIKey::DeveloperMenuKey, SRSIKey::SavetyCheck,
};

QString srsiKeyName(SRSIKey key);

} // namespace sonorell
