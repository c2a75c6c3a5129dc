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
    // The cloud file store that receives log uploads; without them uploads are skipped.
    CloudStoreEndpoint,
    CloudStoreApiKey,
    // The e-mail address of the shared anonymous account.
    AnonymousUserEmail,
    // The product web page the logo offers to open.
    ShopUri,
};

inline constexpr std::array<SRSIKey, 11> kAllSRSIKeys = {
    SRSIKey::OrrinProduction,
    SRSIKey::OrrinStaging,
    SRSIKey::OrrinProductionAssetUri,
    SRSIKey::OrrinStagingAssetUri,
    SRSIKey::DbKey,
    SRSIKey::DeveloperMenuKey,
    SRSIKey::SavetyCheck,
    SRSIKey::CloudStoreEndpoint,
    SRSIKey::CloudStoreApiKey,
    SRSIKey::AnonymousUserEmail,
    SRSIKey::ShopUri,
};

QString srsiKeyName(SRSIKey key);

} // namespace sonorell
