#pragma once

#include "common/persistence/db_exceptions.h"
#include "common/utils/text_forms.h"

#include <QVariant>
#include <QVariantList>

#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace sonorell::EmbeddedLists {

// A list of embedded schema objects as stored: each element's own document, in list order.
template <typename T> nlohmann::ordered_json toDoc(const std::vector<T>& objects)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const T& object : objects) {
        list.push_back(object.toDoc());
    }
    return list;
}

template <typename T> std::vector<T> fromDoc(const nlohmann::ordered_json& doc, const char* name)
{
    const auto list = doc.find(name);
    if (list == doc.end() || !list->is_array()) {
        throw DbSchemaException(
            QStringLiteral("Stored property ") + QString::fromUtf8(name) + QStringLiteral(" is no list"));
    }
    std::vector<T> objects;
    for (const auto& element : *list) {
        objects.push_back(T::fromDoc(element));
    }
    return objects;
}

// The browser form: a list of the elements' maps.
template <typename T> QVariantList toMap(const std::vector<T>& objects)
{
    QVariantList list;
    for (const T& object : objects) {
        list << QVariant::fromValue(object.toMap());
    }
    return list;
}

// Each element converted, in list order.
template <typename T, typename Convert> auto mapped(const std::vector<T>& items, Convert convert)
{
    std::vector<std::invoke_result_t<Convert, const T&>> result;
    result.reserve(items.size());
    for (const T& item : items) {
        result.push_back(convert(item));
    }
    return result;
}

// Each element through the mapper of the embedded type.
template <typename Mapper, typename A> auto mapToB(const Mapper& mapper, const std::vector<A>& models)
{
    return mapped(models, [&](const A& model) { return mapper.mapToB(model); });
}

template <typename Mapper, typename B> auto mapToA(const Mapper& mapper, const std::vector<B>& schemas)
{
    return mapped(schemas, [&](const B& schema) { return mapper.mapToA(schema); });
}

} // namespace sonorell::EmbeddedLists
