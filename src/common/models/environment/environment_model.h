#pragma once

#include "common/json/json_fields.h"

#include <QString>

namespace sonorell {

// The settings of one back-end environment. They come from the protected settings and hold a
// client secret and a password: this record is only read, never written, logged or shown.
class EnvironmentModel {
public:
    EnvironmentModel(QString orrinClientId, QString orrinClientSecret, QString anonymousUserName,
                     QString anonymousUserPassword, QString orrinTacUrl, QString orrinAuthUrl);

    // Six required texts. Any failure raises SRWrappedException whose data is the object's text
    // with the secret and the password masked.
    static EnvironmentModel fromJson(const Json& json);

    const QString& orrinClientId() const { return m_orrinClientId; }
    const QString& orrinClientSecret() const { return m_orrinClientSecret; }
    const QString& anonymousUserName() const { return m_anonymousUserName; }
    const QString& anonymousUserPassword() const { return m_anonymousUserPassword; }
    // Base of the REST API; requests go to this base followed by "/api/v1/...".
    const QString& orrinTacUrl() const { return m_orrinTacUrl; }
    // Base of the identity server, before "/realms/orrin/protocol/openid-connect/token".
    const QString& orrinAuthUrl() const { return m_orrinAuthUrl; }

private:
    QString m_orrinClientId;
    QString m_orrinClientSecret;
    QString m_anonymousUserName;
    QString m_anonymousUserPassword;
    QString m_orrinTacUrl;
    QString m_orrinAuthUrl;
};

} // namespace sonorell
