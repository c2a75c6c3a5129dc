#pragma once

#include "common/utils/enum_support.h"

#include <QString>

#include <optional>

namespace sonorell {

// The kinds of content document; a value's text is what the "documentType" key holds.
SR_ENUM(DocumentType, asset)
SR_DECLARE_SR_ENUM(DocumentType)
QString asString(DocumentType value);

// The kind of a content document as the "assetType" key names it. The texts are the value names
// ("global", "local", "meta" ...), matched case-sensitively; packages must use exactly these.
SR_ENUM(AssetType, unknown, global, music, local, sound, preset, skin, meta)
SR_DECLARE_SR_ENUM(AssetType)
QString asString(AssetType value);

// The kind of a meta document of format version 2, from its "metaType" block.
SR_ENUM(MetaSubType, srconfig, srmap, universe)
SR_DECLARE_SR_ENUM(MetaSubType)
QString asString(MetaSubType value);

// What the format version of a meta document (assetType meta) means.
namespace MetaFormatVersion {

// The whole document is a location-by-situation music map package.
inline constexpr int srmapPackage = 1;
// The "metaType" block names the kind.
inline constexpr int withMetaType = 2;

// "Unsupported metaType <type> for meta asset version 2."; "null" when no type is known.
QString unsupportedMetaTypeMessage(const std::optional<QString>& type);
// "Unknown meta asset version: <version>"; "null" when the block has none.
QString unknownVersionMessage(std::optional<int> version);

} // namespace MetaFormatVersion

} // namespace sonorell
