/*
 * Reads typed fields out of JSON values and turns JSON text into values and back. The generic
 * field readers share one path: findField looks the key up, isOfType checks the stored kind
 * without converting, and valueAs converts, so a wrong kind raises an exception instead of giving
 * a guessed value. The number and text list readers fetch the array that way first and then check
 * it element by element. Parsing measures the nesting depth before the parser runs and reports
 * failures as FormatException. Nothing is kept between calls, and results are copies that do not
 * depend on the source document.
 */
#include "common/json/json_fields.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace sonorell {

namespace {

// The size is passed along because a string_view need not end in a zero byte.
QString text(std::string_view view) { return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size())); }

// Points into json itself, so the result holds only while json lives unchanged. Null means no such
// key or a json that is no object; callers cannot tell the two apart and treat both as an absent
// field.
const Json* findField(const Json& json, std::string_view fieldName)
{
    if (!json.is_object()) {
        return nullptr;
    }
    const auto it = json.find(std::string(fieldName));
    return it == json.end() ? nullptr : &*it;
}

// Looks at the stored kind only: 1.0 fails for int, 1 fails for double, and null passes for Json
// alone. The range of an integer is left to integerValue.
template <JsonFieldType T>
bool isOfType(const Json& value)
{
    if constexpr (std::same_as<T, bool>) {
        return value.is_boolean();
    } else if constexpr (std::same_as<T, int> || std::same_as<T, qint64>) {
        // True for signed and unsigned storage alike; the parser stores 5 as unsigned and -5 as
        // signed.
        return value.is_number_integer();
    } else if constexpr (std::same_as<T, double>) {
        return value.is_number_float();
    } else if constexpr (std::same_as<T, QString>) {
        return value.is_string();
    } else if constexpr (std::same_as<T, JsonList>) {
        return value.is_array();
    } else {
        return true;
    }
}

// An integer that T cannot hold is a conversion failure, not a silent wrap-around.
template <typename Int>
Int integerValue(const Json& value, std::string_view fieldName, const QString& typeName)
{
    // Unsigned storage needs its own branch: read as int64, a number above 9223372036854775807
    // would wrap to a negative one and could pass the check below. 3000000000 is above 2147483647,
    // so it throws for int and is returned for qint64.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
            throw DataConvertFailedException(text(fieldName), typeName, QStringLiteral("value out of range"),
                                             QString::number(number));
        }
        return static_cast<Int>(number);
    }
    // For qint64 neither comparison can be true; for int, -3000000000 fails the lower one.
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<Int>::min() || number > std::numeric_limits<Int>::max()) {
        throw DataConvertFailedException(text(fieldName), typeName, QStringLiteral("value out of range"),
                                         QString::number(number));
    }
    return static_cast<Int>(number);
}

// Call it only after isOfType<T> has accepted the value. On another kind the library would
// convert, or throw an exception of its own that names neither field nor block.
template <JsonFieldType T>
T valueAs(const Json& value, std::string_view fieldName)
{
    if constexpr (std::same_as<T, bool>) {
        return value.get<bool>();
    } else if constexpr (std::same_as<T, int> || std::same_as<T, qint64>) {
        return integerValue<T>(value, fieldName, jsonTypeName<T>());
    } else if constexpr (std::same_as<T, double>) {
        return value.get<double>();
    } else if constexpr (std::same_as<T, QString>) {
        return QString::fromStdString(value.get_ref<const std::string&>());
    } else if constexpr (std::same_as<T, JsonList>) {
        return JsonList(value.begin(), value.end());
    } else {
        return value;
    }
}

// Being noreturn, it lets callers use the value right after their check without another branch.
[[noreturn]] void throwTypeError(std::string_view fieldName, std::string_view blockName, const QString& expected,
                                 const Json& found)
{
    throw UnexceptedFieldTypeException(text(fieldName), text(blockName), expected, jsonFoundTypeName(found));
}

} // namespace

// int and qint64 share one name, so a message tells the kind that was expected but not its width.
template <JsonFieldType T>
QString jsonTypeName()
{
    if constexpr (std::same_as<T, bool>) {
        return QStringLiteral("bool");
    } else if constexpr (std::same_as<T, int> || std::same_as<T, qint64>) {
        return QStringLiteral("int");
    } else if constexpr (std::same_as<T, double>) {
        return QStringLiteral("double");
    } else if constexpr (std::same_as<T, QString>) {
        return QStringLiteral("String");
    } else if constexpr (std::same_as<T, JsonList>) {
        return QStringLiteral("List<dynamic>");
    } else {
        return QStringLiteral("dynamic");
    }
}

// A found object reads "_Map<String, dynamic>" while the readers ask for "Map<String, dynamic>";
// the two texts differ on purpose of the message only, so do not compare them to test a type.
QString jsonFoundTypeName(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QStringLiteral("Null");
    case Json::value_t::boolean:
        return QStringLiteral("bool");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return QStringLiteral("int");
    case Json::value_t::number_float:
        return QStringLiteral("double");
    case Json::value_t::string:
        return QStringLiteral("String");
    case Json::value_t::array:
        return QStringLiteral("List<dynamic>");
    case Json::value_t::object:
        return QStringLiteral("_Map<String, dynamic>");
    case Json::value_t::binary:
        return QStringLiteral("Uint8List");
    }
    // Reached only by a kind outside the cases above. With no default label, a compiler can warn
    // when the library's enum gains a value.
    return QStringLiteral("Object");
}

// Absence is settled before the type check, so the default never hides a present value of the
// wrong kind. With T = Json a present null is returned as a null value.
template <JsonFieldType T>
T getJsonField(const Json& json, std::string_view fieldName, std::string_view blockName,
               const std::optional<T>& defaultValue)
{
    const Json* value = findField(json, fieldName);
    if (value == nullptr) {
        if (defaultValue) {
            return *defaultValue;
        }
        throw NoFieldInBlockException(text(fieldName), text(blockName));
    }
    if (!isOfType<T>(*value)) {
        throwTypeError(fieldName, blockName, jsonTypeName<T>(), *value);
    }
    return valueAs<T>(*value, fieldName);
}

// Null is tested before the type, so even T = Json gives nullopt for it, unlike
// getJsonField<Json>.
template <JsonFieldType T>
std::optional<T> getJsonOptionalField(const Json& json, std::string_view fieldName, std::string_view blockName)
{
    const Json* value = findField(json, fieldName);
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    if (!isOfType<T>(*value)) {
        throwTypeError(fieldName, blockName, jsonTypeName<T>(), *value);
    }
    return valueAs<T>(*value, fieldName);
}

Json getJsonObjectField(const Json& json, std::string_view fieldName, std::string_view blockName)
{
    const Json* value = findField(json, fieldName);
    if (value == nullptr) {
        throw NoFieldInBlockException(text(fieldName), text(blockName));
    }
    if (!value->is_object()) {
        throwTypeError(fieldName, blockName, QStringLiteral("Map<String, dynamic>"), *value);
    }
    return *value;
}

Json getJsonDocumentObject(const Json& document, std::string_view member, std::string_view readerName)
{
    const Json* value = findField(document, member);
    if (value == nullptr) {
        // There is no value to hand to throwTypeError here, so "Null" is written out; a missing
        // member and a null one then give the same message.
        throw UnexceptedFieldTypeException(
            text(member), text(readerName), QStringLiteral("Map<String, dynamic>"), QStringLiteral("Null"));
    }
    if (!value->is_object()) {
        throwTypeError(member, readerName, QStringLiteral("Map<String, dynamic>"), *value);
    }
    return *value;
}

JsonList getJsonListField(const Json& json, std::string_view fieldName, std::string_view blockName)
{
    return getJsonField<JsonList>(json, fieldName, blockName);
}

// An empty array passes, since all_of holds for no elements. [{}, 1] fails and is reported as
// "List<dynamic>", the type of the whole value.
JsonList getJsonObjectListField(const Json& json, std::string_view fieldName, std::string_view blockName)
{
    const Json* value = findField(json, fieldName);
    if (value == nullptr) {
        throw NoFieldInBlockException(text(fieldName), text(blockName));
    }
    // is_array must come first: iterating an object visits its values, so {"a": {}} would
    // otherwise pass as a list of objects.
    const bool allObjects =
        value->is_array() && std::all_of(value->begin(), value->end(), [](const Json& item) { return item.is_object(); });
    if (!allObjects) {
        throwTypeError(fieldName, blockName, QStringLiteral("List<Object>"), *value);
    }
    return JsonList(value->begin(), value->end());
}

// Integers are taken here because getJsonField<double> rejects them: 3 gives 3.0. Everything else,
// absence and null included, goes on to getJsonField for the default or the exception. Beyond 2^53
// an integer may be rounded to the nearest double.
double getJsonDoubleField(const Json& json, std::string_view fieldName, std::string_view blockName,
                          const std::optional<double>& defaultValue)
{
    const Json* value = findField(json, fieldName);
    if (value != nullptr && value->is_number_integer()) {
        return value->get<double>();
    }
    return getJsonField<double>(json, fieldName, blockName, defaultValue);
}

// An absent field or a value that is no array already throws in getJsonListField; the loop judges
// the elements only. [1, 2.5] gives 1.0 and 2.5, an empty array an empty vector, and one bad
// element discards the whole result.
std::vector<double> getJsonDoubleListField(const Json& json, std::string_view fieldName, std::string_view blockName)
{
    const JsonList list = getJsonListField(json, fieldName, blockName);
    std::vector<double> result;
    result.reserve(list.size());
    for (const Json& item : list) {
        if (!item.is_number()) {
            throw DataConvertFailedException(text(fieldName), QStringLiteral("List<double>"));
        }
        result.push_back(item.get<double>());
    }
    return result;
}

QList<qint64> getJsonIntListField(const Json& json, std::string_view fieldName, std::string_view blockName)
{
    return jsonIntList(getJsonListField(json, fieldName, blockName), fieldName);
}

QStringList getJsonStringListField(const Json& json, std::string_view fieldName, std::string_view blockName)
{
    return jsonStringList(getJsonListField(json, fieldName, blockName), fieldName);
}

// Stops at the first bad element and counts from zero: ["a", 5] reports "element 1 is of type
// 'int', not 'String'".
QStringList jsonStringList(const JsonList& list, std::string_view fieldName)
{
    QStringList result;
    result.reserve(static_cast<qsizetype>(list.size()));
    for (std::size_t index = 0; index < list.size(); ++index) {
        const Json& item = list[index];
        if (!item.is_string()) {
            throw DataConvertFailedException(text(fieldName), QStringLiteral("List<String>"),
                                             QStringLiteral("element %1 is of type '%2', not 'String'")
                                                 .arg(index)
                                                 .arg(jsonFoundTypeName(item)));
        }
        result << QString::fromStdString(item.get_ref<const std::string&>());
    }
    return result;
}

QList<qint64> jsonIntList(const JsonList& list, std::string_view fieldName)
{
    QList<qint64> result;
    result.reserve(static_cast<qsizetype>(list.size()));
    for (std::size_t index = 0; index < list.size(); ++index) {
        const Json& item = list[index];
        // A signed integer always fits; an unsigned one may not. 9223372036854775808 is one above
        // the limit and would turn negative in get<qint64>, so it counts as not fitting.
        const bool fits = item.is_number_integer()
            && !(item.is_number_unsigned()
                 && item.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()));
        if (!fits) {
            throw DataConvertFailedException(text(fieldName), QStringLiteral("List<int>"),
                                             QStringLiteral("element %1 is of type '%2', not 'int'")
                                                 .arg(index)
                                                 .arg(jsonFoundTypeName(item)));
        }
        result << item.get<qint64>();
    }
    return result;
}

// Lower-casing gives one id the same text however the document spells its letters.
UuidValue getJsonUuidField(const Json& json, std::string_view fieldName, std::string_view blockName)
{
    return UuidValue(getJsonField<QString>(json, fieldName, blockName).toLower());
}

namespace {

// Far deeper than any document of ours. The parser copes with any depth, but copying, comparing
// and writing a value recurse once per level, so a small text of nested brackets would overflow
// the stack long after it was read.
constexpr int kMaxJsonDepth = 512;

// Counts brackets outside texts. Exact for valid JSON; on invalid JSON the parser fails anyway.
// (nlohmann's depth callback would do the same but makes parsing a hundred times slower.)
bool nestsTooDeep(const QByteArray& utf8Text)
{
    // The scan goes byte by byte, which is sound for UTF-8: the bytes of a multi-byte character
    // are all 0x80 or above and never equal a quote, backslash or bracket.
    int depth = 0;
    bool inText = false;
    bool escaped = false;
    for (const char c : utf8Text) {
        if (inText) {
            // Skips the one character after a backslash. In "a\"[" the escaped quote does not end
            // the text, so the bracket is not counted; after a double backslash the next quote
            // does end it.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inText = false;
            }
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            // Counted before comparing: 512 open levels pass and the 513th bracket stops the scan.
            if (++depth > kMaxJsonDepth) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The parser's message quotes the text it stopped in, which may be a password or an address
// from the input: the position stays, the quote goes.
QString withoutQuotedInput(const char* what)
{
    std::string_view message(what);
    // Everything from the quote to the end of the message goes. "number overflow parsing '1e999'"
    // becomes "number overflow", while "while parsing value" stays, as no quote mark follows
    // "parsing".
    for (const std::string_view quote : {std::string_view("; last read: '"), std::string_view(" parsing '")}) {
        if (const auto at = message.find(quote); at != std::string_view::npos) {
            message = message.substr(0, at);
        }
    }
    // The view points into the exception's own buffer, so the text is copied before the exception
    // goes away.
    return text(message);
}

} // namespace

// The depth check has to precede the parse, since a value nested too deeply is a danger as soon as
// it is copied. Both library exceptions become FormatException, so callers handle one type.
Json parseJson(const QByteArray& utf8Text)
{
    if (nestsTooDeep(utf8Text)) {
        throw FormatException(QStringLiteral("JSON text nested deeper than %1 levels").arg(kMaxJsonDepth));
    }
    try {
        return Json::parse(utf8Text.cbegin(), utf8Text.cend());
    } catch (const Json::parse_error& error) {
        throw FormatException(withoutQuotedInput(error.what()));
    } catch (const Json::out_of_range& error) {
        // A number beyond the range of a double.
        throw FormatException(withoutQuotedInput(error.what()));
    }
}

Json parseJson(const QString& text) { return parseJson(text.toUtf8()); }

QByteArray dumpJson(const Json& value, int indent)
{
    // nlohmann writes a real without fraction as "1.0", so reals read back as reals.
    const std::string dumped = value.dump(indent, ' ', false, Json::error_handler_t::replace);
    return QByteArray::fromStdString(dumped);
}

QString jsonText(const Json& value, int indent) { return QString::fromUtf8(dumpJson(value, indent)); }

// Goes through UTF-8 in a std::string, the form in which the readers above take texts out again.
Json jsonString(const QString& text) { return Json(text.toStdString()); }

// The templates are defined in this source file and declared extern in the header, so each type of
// JsonFieldType must be instantiated here or its callers fail to link. A new type needs the
// concept, both lists in the header and both lists here.
template QString jsonTypeName<bool>();
template QString jsonTypeName<int>();
template QString jsonTypeName<qint64>();
template QString jsonTypeName<double>();
template QString jsonTypeName<QString>();
template QString jsonTypeName<JsonList>();
template QString jsonTypeName<Json>();

#define SR_JSON_FIELD_INSTANTIATE(T)                                                               \
    template T getJsonField<T>(const Json&, std::string_view, std::string_view, const std::optional<T>&); \
    template std::optional<T> getJsonOptionalField<T>(const Json&, std::string_view, std::string_view);
SR_JSON_FIELD_INSTANTIATE(bool)
SR_JSON_FIELD_INSTANTIATE(int)
SR_JSON_FIELD_INSTANTIATE(qint64)
SR_JSON_FIELD_INSTANTIATE(double)
SR_JSON_FIELD_INSTANTIATE(QString)
SR_JSON_FIELD_INSTANTIATE(JsonList)
SR_JSON_FIELD_INSTANTIATE(Json)
#undef SR_JSON_FIELD_INSTANTIATE

} // namespace sonorell
