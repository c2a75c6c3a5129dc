/*
 * Reads the customer details from back-end JSON into one set of fields and writes them out again.
 * The whole reading runs inside JsonRecord::read, which is also given the list of personal keys,
 * so each failure in a getter or helper leaves by the same route. Dates, labels and groups need
 * more than a plain getter and have their own helpers. Absent or null lists are read as empty
 * ones, so a written object can hold "labels" and "groups" that the one read did not have.
 */
#include "common/models/customer_detail_dto/customer_detail_dto.h"

#include "common/models/json_record.h"
#include "common/models/json_write.h"
#include "common/utils/text_forms.h"

namespace sonorell {

namespace {

// Names the block in the errors of the field getters.
constexpr std::string_view kCustomerDetailDtoBlock = "CustomerDetailDto";

// Personal data stays out of the error data that is logged and uploaded.
constexpr std::string_view kPersonalKeys[] = { "email", "username", "nickname", "comment", "firstname",
    "lastname", "address", "birthDate", "zendeskUrl", "postalCode", "city" };

std::optional<QDateTime> readBirthDate(const Json& json)
{
    const auto text = getJsonOptionalField<QString>(json, "birthDate", kCustomerDetailDtoBlock);
    if (!text) {
        return std::nullopt;
    }
    // Qt reports a text it cannot parse by an invalid value and not by an exception, so the check
    // below is what stops it. "1990-05-17T00:00:00Z" is accepted, "17.05.1990" is refused.
    const QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        // The text itself is personal data: it is not repeated in the error.
        throw DataConvertFailedException(QStringLiteral("birthDate"), QStringLiteral("DateTime"),
            QStringLiteral("not an ISO 8601 date and time"));
    }
    return time;
}

QStringList readLabels(const Json& json)
{
    // Used only as a test for absent or null. Any other value, even one of the wrong type, goes on
    // to the list getter, which does the type check.
    if (!getJsonOptionalField<Json>(json, "labels", kCustomerDetailDtoBlock)) {
        return {};
    }
    return getJsonStringListField(json, "labels", kCustomerDetailDtoBlock);
}

QList<GroupDto> readGroups(const Json& json)
{
    if (!getJsonOptionalField<Json>(json, "groups", kCustomerDetailDtoBlock)) {
        return {};
    }
    QList<GroupDto> groups;
    // One group that fails to read fails the whole customer; no shortened list is returned.
    for (const Json& group : getJsonObjectListField(json, "groups", kCustomerDetailDtoBlock)) {
        groups << GroupDto::fromJson(group);
    }
    return groups;
}

} // namespace

CustomerDetailDto CustomerDetailDto::fromJson(const Json& json)
{
    return JsonRecord::read(
        json,
        [&] {
            // Comes first because the getters below look up keys and need an object to do so.
            JsonRecord::requireObject(json, kCustomerDetailDtoBlock);
            Fields fields;
            fields.id = getJsonOptionalField<QString>(json, "id", kCustomerDetailDtoBlock);
            // Email and username go through the getter for required fields; the other texts use
            // the optional one. A new field that holds personal data must also be added to
            // kPersonalKeys, or its value is not masked in the error data.
            fields.email = getJsonField<QString>(json, "email", kCustomerDetailDtoBlock);
            fields.username = getJsonField<QString>(json, "username", kCustomerDetailDtoBlock);
            fields.nickname = getJsonOptionalField<QString>(json, "nickname", kCustomerDetailDtoBlock);
            fields.comment = getJsonOptionalField<QString>(json, "comment", kCustomerDetailDtoBlock);
            fields.firstname = getJsonOptionalField<QString>(json, "firstname", kCustomerDetailDtoBlock);
            fields.lastname = getJsonOptionalField<QString>(json, "lastname", kCustomerDetailDtoBlock);
            fields.address = getJsonOptionalField<QString>(json, "address", kCustomerDetailDtoBlock);
            fields.birthDate = readBirthDate(json);
            fields.zendeskUrl = getJsonOptionalField<QString>(json, "zendeskUrl", kCustomerDetailDtoBlock);
            fields.language = getJsonOptionalField<QString>(json, "language", kCustomerDetailDtoBlock);
            fields.country = getJsonOptionalField<QString>(json, "country", kCustomerDetailDtoBlock);
            fields.state = getJsonOptionalField<QString>(json, "state", kCustomerDetailDtoBlock);
            fields.postalCode = getJsonOptionalField<QString>(json, "postalCode", kCustomerDetailDtoBlock);
            fields.city = getJsonOptionalField<QString>(json, "city", kCustomerDetailDtoBlock);
            // Kept as the number that was sent, without conversion to a date.
            fields.lastBlockingStatusUpdate
                = getJsonOptionalField<qint64>(json, "lastBlockingStatusUpdate", kCustomerDetailDtoBlock);
            // Three states are kept: true, false and not sent. Not sent is not turned into false,
            // so toJson can leave the key out again.
            fields.blocked = getJsonOptionalField<bool>(json, "blocked", kCustomerDetailDtoBlock);
            fields.anonymous = getJsonOptionalField<bool>(json, "anonymous", kCustomerDetailDtoBlock);
            fields.labels = readLabels(json);
            fields.groups = readGroups(json);
            return CustomerDetailDto(std::move(fields));
        },
        kPersonalKeys);
}

Json CustomerDetailDto::toJson() const
{
    const Fields& f = m_fields;
    Json json = Json::object();
    JsonWrite::putIfSet(json, "id", f.id);
    // Written without a test because fromJson refuses an object that lacks them.
    json["email"] = jsonString(f.email);
    json["username"] = jsonString(f.username);
    JsonWrite::putIfSet(json, "nickname", f.nickname);
    JsonWrite::putIfSet(json, "comment", f.comment);
    JsonWrite::putIfSet(json, "firstname", f.firstname);
    JsonWrite::putIfSet(json, "lastname", f.lastname);
    JsonWrite::putIfSet(json, "address", f.address);
    // Handled apart from the other optional fields because the date has to be formatted as text
    // first.
    if (f.birthDate) {
        json["birthDate"] = jsonString(formatIso8601(*f.birthDate));
    }
    JsonWrite::putIfSet(json, "zendeskUrl", f.zendeskUrl);
    JsonWrite::putIfSet(json, "language", f.language);
    JsonWrite::putIfSet(json, "country", f.country);
    JsonWrite::putIfSet(json, "state", f.state);
    JsonWrite::putIfSet(json, "postalCode", f.postalCode);
    JsonWrite::putIfSet(json, "city", f.city);
    JsonWrite::putIfSet(json, "lastBlockingStatusUpdate", f.lastBlockingStatusUpdate);
    // A value of false counts as set and is written; only an unset one is left out.
    JsonWrite::putIfSet(json, "blocked", f.blocked);
    JsonWrite::putIfSet(json, "anonymous", f.anonymous);
    json["labels"] = JsonWrite::textList(f.labels);
    // Starts as an array on purpose: a default Json value is null, and a customer without groups
    // would then be written as null and not as [].
    Json groups = Json::array();
    for (const GroupDto& group : f.groups) {
        groups.push_back(group.toJson());
    }
    json["groups"] = groups;
    return json;
}

} // namespace sonorell
