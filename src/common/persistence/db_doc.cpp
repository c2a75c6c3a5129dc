/*
 * Converts between the properties of a stored JSON document and Qt or standard types. The reading
 * functions fetch a property by name through field and read, which turn an absent property or an
 * unsuitable type into a DbSchemaException; the optional ones take absent and null alike as no
 * value. The overloads of "of" go the other way and write an empty optional as null. Timestamps
 * are text in the document in both directions.
 */
#include "common/persistence/db_doc.h"

#include "common/persistence/db_exceptions.h"
#include "common/persistence/db_value.h"

namespace sonorell::dbdoc {

namespace {

// Returns a reference into doc, so doc must outlive its use. A doc that is not an object has no
// properties to find and ends in the same exception.
const Json& field(const Json& doc, const char* name)
{
    const auto it = doc.find(name);
    if (it == doc.end()) {
        throw DbSchemaException(QStringLiteral("Stored object has no property ") + QString::fromUtf8(name));
    }
    return *it;
}

template <typename T>
T read(const Json& doc, const char* name)
{
    try {
        // The JSON library converts between kinds of number, so a stored 3 can be read as the real
        // 3.0. Null does not convert to text or a number and is reported as another type.
        return field(doc, name).get<T>();
    } catch (const nlohmann::json::exception& error) {
        throw DbSchemaException(QStringLiteral("Stored property ") + QString::fromUtf8(name)
                                + QStringLiteral(" has another type: ") + QString::fromUtf8(error.what()));
    }
}

template <typename T>
std::optional<T> readOptional(const Json& doc, const char* name)
{
    const auto it = doc.find(name);
    if (it == doc.end() || it->is_null()) {
        return std::nullopt;
    }
    // Going through read again keeps the error handling in one place: a value that is present but
    // of the wrong type throws rather than counting as absent.
    return read<T>(doc, name);
}

} // namespace

QString text(const Json& doc, const char* name) { return QString::fromStdString(read<std::string>(doc, name)); }

std::optional<QString> optText(const Json& doc, const char* name)
{
    const auto value = readOptional<std::string>(doc, name);
    return value ? std::optional<QString>(QString::fromStdString(*value)) : std::nullopt;
}

std::int64_t integer(const Json& doc, const char* name) { return read<std::int64_t>(doc, name); }
std::optional<std::int64_t> optInteger(const Json& doc, const char* name) { return readOptional<std::int64_t>(doc, name); }
double real(const Json& doc, const char* name) { return read<double>(doc, name); }
std::optional<double> optReal(const Json& doc, const char* name) { return readOptional<double>(doc, name); }
bool boolean(const Json& doc, const char* name) { return read<bool>(doc, name); }
std::optional<bool> optBoolean(const Json& doc, const char* name) { return readOptional<bool>(doc, name); }

QDateTime timestamp(const Json& doc, const char* name) { return dbTimestampFromText(text(doc, name)); }

std::optional<QDateTime> optTimestamp(const Json& doc, const char* name)
{
    const auto value = optText(doc, name);
    return value ? std::optional<QDateTime>(dbTimestampFromText(*value)) : std::nullopt;
}

QStringList textList(const Json& doc, const char* name)
{
    QStringList result;
    // The list is converted as a whole, so a single null or number among the elements makes the
    // call throw.
    for (const auto& element : read<std::vector<std::string>>(doc, name)) {
        result.append(QString::fromStdString(element));
    }
    return result;
}

QList<std::optional<QString>> optTextList(const Json& doc, const char* name)
{
    QList<std::optional<QString>> result;
    // Elements are taken as raw JSON first, because converting straight to strings would fail at
    // the first null.
    for (const Json& element : read<std::vector<Json>>(doc, name)) {
        result.append(element.is_null() ? std::nullopt
                                        : std::optional<QString>(QString::fromStdString(element.get<std::string>())));
    }
    return result;
}

std::vector<std::int64_t> integerList(const Json& doc, const char* name)
{
    return read<std::vector<std::int64_t>>(doc, name);
}

std::vector<double> realList(const Json& doc, const char* name) { return read<std::vector<double>>(doc, name); }

Json of(const QString& value) { return value.toStdString(); }

Json of(const std::optional<QString>& value) { return value ? of(*value) : Json(nullptr); }

Json of(const QDateTime& value) { return dbTimestampText(value).toStdString(); }

Json of(const std::optional<QDateTime>& value) { return value ? of(*value) : Json(nullptr); }

Json of(const std::vector<double>& value) { return Json(value); }

Json of(const QStringList& value)
{
    Json list = Json::array();
    for (const QString& element : value) {
        list.push_back(element.toStdString());
    }
    return list;
}

Json of(const QList<std::optional<QString>>& value)
{
    Json list = Json::array();
    for (const std::optional<QString>& element : value) {
        // Empty elements are written as null, not skipped, so the others keep their positions:
        // "a", nothing, "b" becomes ["a", null, "b"], which optTextList reads back the same.
        list.push_back(of(element));
    }
    return list;
}

} // namespace sonorell::dbdoc
