/*
 * Keeps one process-wide lookup function, which install replaces and find calls.
 */
#include "common/models/alias/alias_asset_type_lookup.h"

namespace sonorell {

namespace {

AliasAssetTypeLookup::Lookup& installed()
{
    // Built on first use, so it is ready even during static initialisation.
    static AliasAssetTypeLookup::Lookup lookup;
    return lookup;
}

} // namespace

void AliasAssetTypeLookup::install(Lookup lookup)
{
    installed() = std::move(lookup);
}

std::optional<AssetVariantType> AliasAssetTypeLookup::find(qint64 orrinAliasId)
{
    const Lookup& lookup = installed();
    // Calling an empty std::function would throw, hence the test.
    return lookup ? lookup(orrinAliasId) : std::nullopt;
}

} // namespace sonorell
