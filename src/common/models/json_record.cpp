/*
 * Supplies the failure side of record reading: a check that the input is an object, and the
 * wrapping of a caught error together with the text of the JSON being read. Masking happens on the
 * way to that text, so the error data carries the masked form.
 */
#include "common/models/json_record.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/util.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace sonorell {

namespace {

const char* const kMask = "***";

void maskValues(Json& value, JsonRecord::MaskedKeys maskedKeys)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            const bool masked = std::find(maskedKeys.begin(), maskedKeys.end(), std::string_view(it.key()))
                != maskedKeys.end();
            // A masked key holding null stays null, which still shows that no value was sent. With
            // "pin" masked, {"a":{"pin":1},"pin":null} becomes {"a":{"pin":"***"},"pin":null}.
            if (masked && !it.value().is_null()) {
                it.value() = kMask;
            } else {
                maskValues(it.value(), maskedKeys);
            }
        }
    } else if (value.is_array()) {
        for (Json& item : value) {
            maskValues(item, maskedKeys);
        }
    }
}

} // namespace

QString JsonRecord::dataText(const Json& json, MaskedKeys maskedKeys)
{
    if (maskedKeys.empty()) {
        return jsonText(json);
    }
    if (!json.is_object()) {
        return QString::fromLatin1(kMask);
    }
    // Masking overwrites values in place, so it works on a copy and leaves the caller's JSON
    // untouched.
    Json copy = json;
    maskValues(copy, maskedKeys);
    return jsonText(copy);
}

void JsonRecord::requireObject(const Json& json, std::string_view blockName)
{
    if (!json.is_object()) {
        // Both texts go into one arg call, so a "%2" inside the block name is not taken for a
        // placeholder.
        throw JsonFormatException(QStringLiteral("Block \"%1\" is not an object (Found: [%2]).")
                                      .arg(QString::fromUtf8(blockName.data(), static_cast<qsizetype>(blockName.size())),
                                           jsonFoundTypeName(json)));
    }
}

void JsonRecord::throwWrapped(std::exception_ptr error, const Json& json, MaskedKeys maskedKeys)
{
    throw SRWrappedException(std::move(error), Util::currentStackText(), QString(),
                             QVariant(dataText(json, maskedKeys)));
}

} // namespace sonorell
