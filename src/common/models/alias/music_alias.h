#pragma once

#include "common/models/music_asset/music_asset.h"
#include "common/models/alias/typed_alias.h"

namespace sonorell {

// An alias of an installed music asset. It has no asset location: the music entry builds its page
// path itself.
class MusicAlias : public TypedAlias<MusicAlias, MusicAsset> {
public:
    static constexpr const char* kTypeName = "MusicAlias";

private:
    friend class TypedAlias<MusicAlias, MusicAsset>;
    explicit MusicAlias(const Alias& alias)
        : TypedAlias(alias)
    {
    }
};

} // namespace sonorell
