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
    // The AES-256 key (32 characters) and IV (16 characters) that decrypt a demo link's password,
    // in place of the program's own; link producers encrypt with the same two texts.
    DemoLinkKey,
    DemoLinkIv,
    // The base address ("https://host[:port]") of the in-app banner pages; production and
    // staging pages differ only in their path. Without it no banner is fetched.
    BannerHost,
};

inline constexpr std::array<SRSIKey, 14> kAllSRSIKeys = {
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
    SRSIKey::DemoLinkKey,
    SRSIKey::DemoLinkIv,
    SRSIKey::BannerHost,
};

QString srsiKeyName(SRSIKey key);

} // namespace sonorell
