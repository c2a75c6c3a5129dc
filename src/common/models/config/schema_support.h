#pragma once

#include "common/extensions/vector_extension.h"
#include "common/utils/text_forms.h"

#include <QVariant>
#include <QVariantList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace sonorell::SchemaSupport {

// Shared by the schema classes of presets.

// Values of the database browser's maps: an absent optional is null, an embedded object is its
// own map, a list of embedded objects a list of their maps.
template <typename T> QVariant optional(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

template <typename Schema> QVariant embedded(const std::optional<Schema>& object)
{
    return object ? QVariant::fromValue(object->toMap()) : QVariant();
}

template <typename Schema> QVariantList embeddedList(const std::vector<Schema>& objects)
{
    QVariantList maps;
    for (const Schema& object : objects) {
        maps << QVariant::fromValue(object.toMap());
    }
    return maps;
}

// Embedded objects in a stored document, read and written in list order.
template <typename Schema> nlohmann::ordered_json docList(const std::vector<Schema>& objects)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Schema& object : objects) {
        list.push_back(object.toDoc());
    }
    return list;
}

template <typename Schema>
std::vector<Schema> fromDocList(const nlohmann::ordered_json& doc, const char* name)
{
    const auto list = doc.find(name);
    if (list == doc.end()) {
        // An absent list of embedded objects is an empty one.
        return {};
    }
    return VectorExtensions::mapEach(*list, &Schema::fromDoc);
}

} // namespace sonorell::SchemaSupport
