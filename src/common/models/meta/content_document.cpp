/*
 * Picks single blocks out of a content document: the meta block, a kind's body or the "metaType"
 * block. The readers that choose between two keys look through objectAt, which treats a missing
 * key and a non-object value alike; they differ in the key they try first and in what happens when
 * neither fits. Blocks are returned as copies, so a result outlives the document.
 */
#include "common/models/meta/content_document.h"

#include "common/utils/sr_types.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr std::string_view kContentDocumentBlock = "srasset";

// The pointer refers into document, so it holds only while document lives unchanged; the callers
// copy the object at once.
const Json* objectAt(const Json& document, const std::string& key)
{
    if (!document.is_object()) {
        return nullptr;
    }
    const auto it = document.find(key);
    return it != document.end() && it->is_object() ? &*it : nullptr;
}

// With "document" as first and "meta" as second, {"document": 5, "meta": {}} gives the empty meta
// object, while {"document": 5} alone ends in the error for "document".
Json firstObject(const Json& document, const std::string& first, const std::string& second)
{
    if (const Json* block = objectAt(document, first)) {
        return *block;
    }
    if (const Json* block = objectAt(document, second)) {
        return *block;
    }
    // Neither holds an object: report the preferred key the way the field helpers do.
    return getJsonObjectField(document, first, kContentDocumentBlock);
}

} // namespace

Json ContentDocument::metaBlock(const Json& document)
{
    return getJsonObjectField(document, SRJsonKeys::instance().srasset.meta, kContentDocumentBlock);
}

Json ContentDocument::body(const Json& document, const char* key)
{
    return getJsonObjectField(document, key, kContentDocumentBlock);
}

Json ContentDocument::documentOrMetaBlock(const Json& document)
{
    const SRKeys_srasset& keys = SRJsonKeys::instance().srasset;
    return firstObject(document, keys.document, keys.meta);
}

Json ContentDocument::metaOrDocumentBlock(const Json& document)
{
    const SRKeys_srasset& keys = SRJsonKeys::instance().srasset;
    return firstObject(document, keys.meta, keys.document);
}

std::optional<Json> ContentDocument::findMetaOrDocumentBlock(const Json& document)
{
    const SRKeys_srasset& keys = SRJsonKeys::instance().srasset;
    // The order of this list is the preference; a key holding null or a scalar falls through to
    // the next.
    for (const std::string* key : { &keys.meta, &keys.document }) {
        if (const Json* block = objectAt(document, *key)) {
            return *block;
        }
    }
    return std::nullopt;
}

std::optional<AssetSpecificMetaBlock> ContentDocument::metaTypeBlock(const Json& document)
{
    const std::optional<Json> block
        = getJsonOptionalField<Json>(document, kMetaTypeKey, kContentDocumentBlock);
    if (!block) {
        return std::nullopt;
    }
    return AssetSpecificMetaBlock::fromJson(*block);
}

} // namespace sonorell
