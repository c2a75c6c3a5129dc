/*
 * Carries the customer details as one value that is filled once and then only read. The fields are
 * gathered in a plain struct, moved in through the constructor and handed out by reference, and
 * there are no setters. Only fromJson checks the content; code that calls the constructor directly
 * must see to the required fields itself.
 */
#pragma once

#include "common/json/json_fields.h"
#include "common/models/group_dto/group_dto.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sonorell {

// The account's customer details as the back end sends them. Only "email" and "username" are
// required; absent and null read alike.
class CustomerDetailDto {
public:
    // To change a value, copy this struct from fields(), alter the copy and build a new object
    // from it.
    struct Fields {
        std::optional<QString> id;
        // Email and username are plain texts, so a missing one cannot be expressed here; a
        // default-made Fields holds them empty.
        QString email;
        QString username;
        std::optional<QString> nickname;
        std::optional<QString> comment;
        std::optional<QString> firstname;
        std::optional<QString> lastname;
        std::optional<QString> address;
        // Already parsed; a text that is no ISO 8601 date fails in fromJson and never arrives
        // here.
        std::optional<QDateTime> birthDate;
        std::optional<QString> zendeskUrl;
        std::optional<QString> language;
        std::optional<QString> country;
        std::optional<QString> state;
        std::optional<QString> postalCode;
        std::optional<QString> city;
        std::optional<qint64> lastBlockingStatusUpdate;
        // Test for a value before using it: unset means the back end did not say, which is not the
        // same as false.
        std::optional<bool> blocked;
        std::optional<bool> anonymous;
        // Lists have no absent state: a missing key, null and [] all end as an empty list.
        QStringList labels;
        QList<GroupDto> groups;

        // Compares every field. Birth dates are compared as moments, so 10:00 UTC equals 12:00 at
        // UTC+2.
        bool operator==(const Fields&) const = default;
    };

    explicit CustomerDetailDto(Fields fields) : m_fields(std::move(fields)) {}

    // Any failure raises SRWrappedException whose data is the object's text with the personal
    // values masked.
    static CustomerDetailDto fromJson(const Json& json);
    // Keys in field order; unset optional keys are left out, "email", "username", "labels" and
    // "groups" are always written; "birthDate" as ISO 8601 text.
    Json toJson() const;

    // The getters return references into this object, so they must not be kept longer than it
    // lives.
    const std::optional<QString>& id() const { return m_fields.id; }
    const QString& email() const { return m_fields.email; }
    const QString& username() const { return m_fields.username; }
    const std::optional<QString>& nickname() const { return m_fields.nickname; }
    const std::optional<QString>& comment() const { return m_fields.comment; }
    const std::optional<QString>& firstname() const { return m_fields.firstname; }
    const std::optional<QString>& lastname() const { return m_fields.lastname; }
    const std::optional<QString>& address() const { return m_fields.address; }
    const std::optional<QDateTime>& birthDate() const { return m_fields.birthDate; }
    const std::optional<QString>& zendeskUrl() const { return m_fields.zendeskUrl; }
    const std::optional<QString>& language() const { return m_fields.language; }
    const std::optional<QString>& country() const { return m_fields.country; }
    const std::optional<QString>& state() const { return m_fields.state; }
    const std::optional<QString>& postalCode() const { return m_fields.postalCode; }
    const std::optional<QString>& city() const { return m_fields.city; }
    const std::optional<qint64>& lastBlockingStatusUpdate() const { return m_fields.lastBlockingStatusUpdate; }
    const std::optional<bool>& blocked() const { return m_fields.blocked; }
    const std::optional<bool>& anonymous() const { return m_fields.anonymous; }
    const QStringList& labels() const { return m_fields.labels; }
    const QList<GroupDto>& groups() const { return m_fields.groups; }
    // Gives all fields at once, personal ones included, so take care where the result is printed.
    const Fields& fields() const { return m_fields; }

    bool operator==(const CustomerDetailDto&) const = default;

private:
    Fields m_fields;
};

} // namespace sonorell
