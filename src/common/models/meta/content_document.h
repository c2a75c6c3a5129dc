#pragma once

#include "common/json/json_fields.h"
#include "common/models/meta/asset_meta_block.h"
#include "common/models/meta/asset_specific_meta_block.h"

#include <optional>

namespace sonorell {

// The envelope of a content document: one object holding the meta block (under "meta", or
// "document" for the readers that only need the kind and the codes), the body under its kind's
// key, and for meta documents of format version 2 the "metaType" block.
class ContentDocument {
public:
    // The keys of the bodies, one per document.
    static constexpr const char* kGlobalKey = "global";
    static constexpr const char* kMusicKey = "music";
    static constexpr const char* kLocalKey = "local";
    static constexpr const char* kSoundKey = "sound";
    static constexpr const char* kSkinKey = "skin";
    static constexpr const char* kUniverseKey = "universe";
    static constexpr const char* kConfigKey = "config";
    static constexpr const char* kPresetKey = "preset";
    static constexpr const char* kMetaTypeKey = "metaType";

    // The object under "meta"; the body readers of the asset kinds look nowhere else. A missing or
    // non-object "meta" raises a JsonFormatException.
    static Json metaBlock(const Json& document);
    // The body object under the kind's key (kGlobalKey ...); a missing or non-object member raises a
    // JsonFormatException the way metaBlock does.
    static Json body(const Json& document, const char* key);
    // The install dispatcher's choice: "document" when it holds an object, else "meta".
    static Json documentOrMetaBlock(const Json& document);
    // The meta-document handler's choice: "meta" when it holds an object, else "document".
    static Json metaOrDocumentBlock(const Json& document);
    // The same choice for readers that treat a document without either block themselves.
    static std::optional<Json> findMetaOrDocumentBlock(const Json& document);

    // The "metaType" block read as AssetSpecificMetaBlock; none when the document has no such key
    // or it is null.
    static std::optional<AssetSpecificMetaBlock> metaTypeBlock(const Json& document);
};

} // namespace sonorell
