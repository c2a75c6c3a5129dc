#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace sonorell {

// Readers and writers of the JSON documents that schema classes are stored as. The database layer
// has checked each document against its declaration before a schema class reads it, so a reader
// only fails on a schema class that reads a property it does not declare.
namespace dbdoc {

using Json = nlohmann::ordered_json;

QString text(const Json& doc, const char* name);
std::optional<QString> optText(const Json& doc, const char* name);
std::int64_t integer(const Json& doc, const char* name);
std::optional<std::int64_t> optInteger(const Json& doc, const char* name);
double real(const Json& doc, const char* name);
std::optional<double> optReal(const Json& doc, const char* name);
bool boolean(const Json& doc, const char* name);
std::optional<bool> optBoolean(const Json& doc, const char* name);
QDateTime timestamp(const Json& doc, const char* name);
std::optional<QDateTime> optTimestamp(const Json& doc, const char* name);
QStringList textList(const Json& doc, const char* name);
// A text list declared with optional elements: null elements stay none.
QList<std::optional<QString>> optTextList(const Json& doc, const char* name);
std::vector<std::int64_t> integerList(const Json& doc, const char* name);
std::vector<double> realList(const Json& doc, const char* name);

Json of(const QString& value);
Json of(const std::optional<QString>& value);
Json of(const QDateTime& value);
Json of(const std::optional<QDateTime>& value);
Json of(const QStringList& value);
Json of(const std::vector<double>& value);
// An absent optional number is stored as null.
template <typename T>
    requires std::is_arithmetic_v<T>
Json of(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}
Json of(const QList<std::optional<QString>>& value);

// A single embedded object: absent or null reads as none, none is stored as null.
template <typename Schema>
std::optional<Schema> embedded(const Json& doc, const char* name)
{
    const auto it = doc.find(name);
    if (it == doc.end() || it->is_null()) {
        return std::nullopt;
    }
    return Schema::fromDoc(*it);
}
template <typename Schema>
Json ofEmbedded(const std::optional<Schema>& object)
{
    return object ? Json(object->toDoc()) : Json(nullptr);
}

} // namespace dbdoc

} // namespace sonorell
