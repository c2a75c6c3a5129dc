#pragma once

#include "common/json/json_fields.h"
#include "common/utils/enum_support.h"

#include <QList>
#include <QString>

#include <optional>

namespace sonorell {

// The kinds of customer group; their JSON texts are "ALL_CUSTOMERS", "CUSTOM" and "PERSONAL".
SR_ENUM(GroupDtoType, allCustomers, custom, personal)

QString groupDtoTypeJsonText(GroupDtoType type);
std::optional<GroupDtoType> groupDtoTypeFromJsonText(const QString& text);

// A customer group the account belongs to, part of the customer details.
class GroupDto {
public:
    explicit GroupDto(std::optional<qint64> id = std::nullopt, std::optional<QString> name = std::nullopt,
                      std::optional<QString> comment = std::nullopt, std::optional<GroupDtoType> type = std::nullopt,
                      QList<qint64> assignmentIds = {}, QList<qint64> aliasIds = {});

    // Reads one group as part of CustomerDetailDto::fromJson, which wraps any failure with the
    // whole customer object; a "type" text other than the three is a failure.
    static GroupDto fromJson(const Json& json);
    // Keys in field order; unset optional keys are left out, the two lists are always written.
    Json toJson() const;

    const std::optional<qint64>& id() const { return m_id; }
    const std::optional<QString>& name() const { return m_name; }
    const std::optional<QString>& comment() const { return m_comment; }
    const std::optional<GroupDtoType>& type() const { return m_type; }
    const QList<qint64>& assignmentIds() const { return m_assignmentIds; }
    const QList<qint64>& aliasIds() const { return m_aliasIds; }

    bool operator==(const GroupDto&) const = default;

private:
    std::optional<qint64> m_id;
    std::optional<QString> m_name;
    std::optional<QString> m_comment;
    std::optional<GroupDtoType> m_type;
    QList<qint64> m_assignmentIds;
    QList<qint64> m_aliasIds;
};

} // namespace sonorell
