#pragma once

#include "common/models/alias/typed_alias.h"
#include "common/models/locsit_music_map_asset/locsit_music_map_asset.h"

namespace sonorell {

// An alias of an installed music map; fromAlias refuses any other kind with ArgumentError.
class LocSitMapAlias : public TypedAlias<LocSitMapAlias, LocSitMusicMapAsset> {
public:
    static constexpr const char* kTypeName = "LocSitMapAlias";

private:
    friend class TypedAlias<LocSitMapAlias, LocSitMusicMapAsset>;
    explicit LocSitMapAlias(const Alias& alias)
        : TypedAlias(alias)
    {
    }
};

} // namespace sonorell
