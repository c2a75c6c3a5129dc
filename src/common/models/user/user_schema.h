#pragma once

#include "common/persistence/db_schema_ref.h"
#include "common/utils/util.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The stored user record; the credentials are deliberately not part of it.
class UserSchema {
public:
    UserSchema(QString id, QString email, QString userName, bool isAnonymous, QDateTime timestamp);

    static DbSchemaRef schema();

    const QString& id() const { return m_id; }
    const QString& email() const { return m_email; }
    const QString& userName() const { return m_userName; }
    bool isAnonymous() const { return m_isAnonymous; }
    const QDateTime& timestamp() const { return m_timestamp; }
    void setId(QString id) { m_id = std::move(id); }
    void setEmail(QString email) { m_email = std::move(email); }
    void setUserName(QString userName) { m_userName = std::move(userName); }
    void setIsAnonymous(bool isAnonymous) { m_isAnonymous = isAnonymous; }
    void setTimestamp(QDateTime timestamp) { m_timestamp = std::move(timestamp); }

    nlohmann::ordered_json toDoc() const;
    static UserSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the developer's database browser.
    OrderedTextMap toMap() const;
    OrderedTextMap toMap2() const;

private:
    QString m_id;
    QString m_email;
    QString m_userName;
    // Has no initialiser, so a further constructor would have to set it.
    bool m_isAnonymous;
    QDateTime m_timestamp;
};

// The declarations the user record needs.
DbSchemaList userSchemaConfig();

} // namespace sonorell
