#pragma once

#include "common/json/json_fields.h"

#include <QList>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace sonorell::JsonWrite {

// Writes the key only when the value is set: the back-end records leave unset keys out.
inline void putIfSet(Json& json, const char* key, const std::optional<QString>& value)
{
    if (value) {
        json[key] = jsonString(*value);
    }
}

template <typename T>
void putIfSet(Json& json, const char* key, const std::optional<T>& value)
{
    if (value) {
        json[key] = *value;
    }
}

inline Json textList(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& text : texts) {
        list.push_back(jsonString(text));
    }
    return list;
}

inline Json intList(const QList<qint64>& values)
{
    Json list = Json::array();
    for (const qint64 value : values) {
        list.push_back(value);
    }
    return list;
}

} // namespace sonorell::JsonWrite
