#pragma once

#include <QString>

namespace sonorell {

// An identifier as the content and the database keep it: a UUID text, lower-cased when read and
// not checked against the UUID layout (private assets add "-p").
class UuidValue {
public:
    UuidValue() = default;
    explicit UuidValue(QString uuid) : m_uuid(std::move(uuid)) {}

    const QString& uuid() const { return m_uuid; }
    QString toString() const { return m_uuid; }

    friend bool operator==(const UuidValue&, const UuidValue&) = default;
    friend auto operator<=>(const UuidValue& a, const UuidValue& b) { return a.m_uuid.compare(b.m_uuid) <=> 0; }

private:
    QString m_uuid;
};

} // namespace sonorell
