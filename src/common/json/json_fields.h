#pragma once

#include "common/exception_handling/exceptions/json_exceptions.h"
#include "common/utils/uuid_value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <optional>
#include <string_view>
#include <vector>

namespace sonorell {

// Every JSON the program reads or writes for content, presets and records: key order is kept,
// and an integer (1) stays apart from a real (1.0).
using Json = nlohmann::ordered_json;
using JsonList = std::vector<Json>;

// The value types getJsonField can check. Json itself stands for "any value": every present
// value passes, null included, and the caller converts it.
template <typename T>
concept JsonFieldType = std::same_as<T, bool> || std::same_as<T, int> || std::same_as<T, qint64>
    || std::same_as<T, double> || std::same_as<T, QString> || std::same_as<T, JsonList> || std::same_as<T, Json>;

// The type names the messages use: "int", "double", "String", "bool", "List<dynamic>", "dynamic".
template <JsonFieldType T>
QString jsonTypeName();
// The type name of a present value: "Null", "bool", "int", "double", "String", "List<dynamic>"
// or "_Map<String, dynamic>".
QString jsonFoundTypeName(const Json& value);

// The field as T. An absent key gives defaultValue or NoFieldInBlockException; a present value
// not strictly of type T (a real is no int, an integer no double, null nothing but Json) raises
// UnexceptedFieldTypeException even when a default is given.
template <JsonFieldType T>
T getJsonField(const Json& json, std::string_view fieldName, std::string_view blockName,
               const std::optional<T>& defaultValue = std::nullopt);

// Absent or null give nullopt; any other value not of type T raises UnexceptedFieldTypeException.
template <JsonFieldType T>
std::optional<T> getJsonOptionalField(const Json& json, std::string_view fieldName, std::string_view blockName);

// A JSON object; expected type "Map<String, dynamic>".
Json getJsonObjectField(const Json& json, std::string_view fieldName, std::string_view blockName);
// The member of a document that holds its body: it must be an object. A missing member, null or
// any other value raises UnexceptedFieldTypeException for the member inside readerName.
Json getJsonDocumentObject(const Json& document, std::string_view member, std::string_view readerName);
// A copy of the array's elements; expected type "List<dynamic>".
JsonList getJsonListField(const Json& json, std::string_view fieldName, std::string_view blockName);
// An array of objects only; anything else (null elements included) raises
// UnexceptedFieldTypeException with "List<Object>" and the type of the whole value.
JsonList getJsonObjectListField(const Json& json, std::string_view fieldName, std::string_view blockName);
// A real, or an integer converted to one.
double getJsonDoubleField(const Json& json, std::string_view fieldName, std::string_view blockName,
                          const std::optional<double>& defaultValue = std::nullopt);
// Every element a number (integers convert), else DataConvertFailedException for "List<double>".
std::vector<double> getJsonDoubleListField(const Json& json, std::string_view fieldName, std::string_view blockName);
// Every element an integer that fits 64 bits, else DataConvertFailedException for "List<int>".
QList<qint64> getJsonIntListField(const Json& json, std::string_view fieldName, std::string_view blockName);
// Every element a text, else DataConvertFailedException for "List<String>" with the reason.
QStringList getJsonStringListField(const Json& json, std::string_view fieldName, std::string_view blockName);
// The elements of a list that must all be texts, else DataConvertFailedException for
// "List<String>" naming the field and the first bad element.
QStringList jsonStringList(const JsonList& list, std::string_view fieldName);
// The elements of a list that must all be JSON integers within 64 bits, else
// DataConvertFailedException for "List<int>".
QList<qint64> jsonIntList(const JsonList& list, std::string_view fieldName);
// A text, lower-cased; its layout is not checked.
UuidValue getJsonUuidField(const Json& json, std::string_view fieldName, std::string_view blockName);

// Reading and writing JSON text. Writing keeps key order and writes reals with a fraction part
// (1.0 stays "1.0"); indent -1 gives the compact form. A text that is no JSON raises
// FormatException.
Json parseJson(const QByteArray& utf8Text);
Json parseJson(const QString& text);
QByteArray dumpJson(const Json& value, int indent = -1);
QString jsonText(const Json& value, int indent = -1);
// A text value from a QString.
Json jsonString(const QString& text);

extern template QString jsonTypeName<bool>();
extern template QString jsonTypeName<int>();
extern template QString jsonTypeName<qint64>();
extern template QString jsonTypeName<double>();
extern template QString jsonTypeName<QString>();
extern template QString jsonTypeName<JsonList>();
extern template QString jsonTypeName<Json>();

#define SR_JSON_FIELD_EXTERN(T)                                                                    \
    extern template T getJsonField<T>(const Json&, std::string_view, std::string_view, const std::optional<T>&); \
    extern template std::optional<T> getJsonOptionalField<T>(const Json&, std::string_view, std::string_view);
SR_JSON_FIELD_EXTERN(bool)
SR_JSON_FIELD_EXTERN(int)
SR_JSON_FIELD_EXTERN(qint64)
SR_JSON_FIELD_EXTERN(double)
SR_JSON_FIELD_EXTERN(QString)
SR_JSON_FIELD_EXTERN(JsonList)
SR_JSON_FIELD_EXTERN(Json)
#undef SR_JSON_FIELD_EXTERN

} // namespace sonorell
