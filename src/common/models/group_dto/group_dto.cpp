/*
 * Converts customer groups between JSON and GroupDto. One table of type texts serves both
 * directions, so reading and writing cannot drift apart. Reading checks for an object first, then
 * takes the fields one by one, and the first bad field ends it with an exception, so no partly
 * filled group is returned. Writing leaves out unset optionals but keeps both id lists.
 */
#include "common/models/group_dto/group_dto.h"

#include "common/models/json_record.h"
#include "common/models/json_write.h"

namespace sonorell {

namespace {

constexpr std::string_view kGroupDtoBlock = "GroupDto";

// A new group type needs a row here; without it, its text is rejected on reading and its value
// turns into a null text on writing.
const struct {
    GroupDtoType type;
    const char* text;
} kTypeTexts[] = {
    { GroupDtoType::allCustomers, "ALL_CUSTOMERS" },
    { GroupDtoType::custom, "CUSTOM" },
    { GroupDtoType::personal, "PERSONAL" },
};

// Absent or null give the empty list; every element must be a JSON integer.
QList<qint64> readIdList(const Json& json, std::string_view key)
{
    const std::optional<JsonList> list = getJsonOptionalField<JsonList>(json, key, kGroupDtoBlock);
    return list ? jsonIntList(*list, key) : QList<qint64>();
}

} // namespace

QString groupDtoTypeJsonText(GroupDtoType type)
{
    for (const auto& entry : kTypeTexts) {
        if (entry.type == type) {
            return QString::fromLatin1(entry.text);
        }
    }
    // Reached only for a value without a table row; the null QString tells it apart from a real
    // text.
    return QString();
}

std::optional<GroupDtoType> groupDtoTypeFromJsonText(const QString& text)
{
    for (const auto& entry : kTypeTexts) {
        // The comparison is exact and case-sensitive: "CUSTOM" gives custom, while "custom" falls
        // through to nullopt.
        if (text == QLatin1String(entry.text)) {
            return entry.type;
        }
    }
    return std::nullopt;
}

GroupDto::GroupDto(std::optional<qint64> id, std::optional<QString> name, std::optional<QString> comment,
    std::optional<GroupDtoType> type, QList<qint64> assignmentIds, QList<qint64> aliasIds)
    : m_id(id)
    , m_name(std::move(name))
    , m_comment(std::move(comment))
    , m_type(type)
    , m_assignmentIds(std::move(assignmentIds))
    , m_aliasIds(std::move(aliasIds))
{
}

GroupDto GroupDto::fromJson(const Json& json)
{
    JsonRecord::requireObject(json, kGroupDtoBlock);
    const auto id = getJsonOptionalField<qint64>(json, "id", kGroupDtoBlock);
    auto name = getJsonOptionalField<QString>(json, "name", kGroupDtoBlock);
    auto comment = getJsonOptionalField<QString>(json, "comment", kGroupDtoBlock);
    std::optional<GroupDtoType> type;
    if (const auto typeText = getJsonOptionalField<QString>(json, "type", kGroupDtoBlock)) {
        type = groupDtoTypeFromJsonText(*typeText);
        // Inside this branch a text was present, so an empty result means an unknown text and
        // fails; an absent type skips the branch and stays unset.
        if (!type) {
            throw DataConvertFailedException(QStringLiteral("type"), QStringLiteral("GroupDtoType"),
                QStringLiteral("unknown group type"), *typeText);
        }
    }
    auto assignmentIds = readIdList(json, "assignmentIds");
    auto aliasIds = readIdList(json, "aliasIds");
    return GroupDto(
        id, std::move(name), std::move(comment), type, std::move(assignmentIds), std::move(aliasIds));
}

Json GroupDto::toJson() const
{
    Json json = Json::object();
    JsonWrite::putIfSet(json, "id", m_id);
    JsonWrite::putIfSet(json, "name", m_name);
    JsonWrite::putIfSet(json, "comment", m_comment);
    if (m_type) {
        json["type"] = jsonString(groupDtoTypeJsonText(*m_type));
    }
    // A group read without "aliasIds" is written back with "aliasIds": [], so absent and empty
    // lists are not told apart after a round trip.
    json["assignmentIds"] = JsonWrite::intList(m_assignmentIds);
    json["aliasIds"] = JsonWrite::intList(m_aliasIds);
    return json;
}

} // namespace sonorell
