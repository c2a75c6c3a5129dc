#pragma once

#include "common/utils/enum_support.h"

#include <QString>

#include <optional>

namespace sonorell {

// The kinds of asset variant. The two markers bracket the kinds that arrive as meta documents;
// they have no back-end text and are never the kind of a variant. Text form "AssetVariantType.x".
SR_ENUM(AssetVariantType, unknown, local, global, music, sound, preset, skin, meta, BEGIN_META_SUB_TYPES,
    srmap, srconfig, universe, END_META_SUB_TYPES)

namespace AssetVariantTypes {

// The back-end text in any letter case ("Location", "location"), else the exact text form
// ("AssetVariantType.local"); none otherwise. "Asset" is `unknown`, a bare value name is none.
std::optional<AssetVariantType> tryParse(const QString& text);
// The back end's word for the kind ("Location"). A marker has none: ArgumentError.
QString displayName(AssetVariantType type);

} // namespace AssetVariantTypes

} // namespace sonorell
