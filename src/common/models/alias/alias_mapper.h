#pragma once

#include "common/models/alias/alias.h"
#include "common/models/alias/alias_schema.h"
#include "common/models/configuration/configuration_mapper.h"
#include "common/models/global_asset/global_asset_mapper.h"
#include "common/models/i_mapper.h"
#include "common/models/local_asset/local_asset_mapper.h"
#include "common/models/locsit_music_map_asset/locsit_music_map_asset_mapper.h"
#include "common/models/music_asset/music_asset_mapper.h"
#include "common/models/preset_data/preset_data_mapper.h"
#include "common/models/skin_asset/skin_asset_mapper.h"
#include "common/models/sound_asset/sound_asset_mapper.h"
#include "common/models/universe/universe_mapper.h"

namespace sonorell {

// A stored alias record and the alias with its variant, through the mapper of the variant's kind.
class AliasMapper : public IMapper<Alias, AliasSchema> {
public:
    static constexpr const char* kTypeName = "AliasMapper";

    // The variant of the first link set, in the order global ambience, location, music, sound,
    // preset, skin, map, configuration, universe, with that link's type text; without link an
    // alias without variant or type text. The model is rebuilt from the stored tags.
    Alias mapToA(const AliasSchema& schema) const override;
    // Sets exactly the link of the variant's kind. The variant is private exactly when it has no
    // back-end id, whatever the model says; an absent package list is stored empty.
    AliasSchema mapToB(const Alias& alias) const override;

private:
    GlobalAssetMapper m_globalAssetMapper;
    LocalAssetMapper m_localAssetMapper;
    MusicAssetMapper m_musicAssetMapper;
    SoundAssetMapper m_soundAssetMapper;
    PresetDataMapper m_presetDataMapper;
    SkinAssetMapper m_skinAssetMapper;
    LocSitMusicMapAssetMapper m_locSitMusicMapAssetMapper;
    ConfigurationMapper m_configurationMapper;
    UniverseMapper m_universeMapper;
};

} // namespace sonorell
