#pragma once

#include "common/models/i_mapper.h"
#include "common/models/user/i_credential_store.h"
#include "common/models/user/user.h"

#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Keeps each stored user's password and tokens in the secure store, under keys that hold the
// user's id, so that the database file never contains them.
class UserCredentialStore {
public:
    explicit UserCredentialStore(std::shared_ptr<ICredentialStore> store);

    static QString passwordKey(const QString& userId);
    static QString accessTokenKey(const QString& userId);
    static QString refreshTokenKey(const QString& userId);

    // Writes the user's credentials; an absent token removes a stored one.
    QCoro::Task<void> store(User user);
    // The user with its stored credentials: absent tokens stay absent, a missing password is empty.
    QCoro::Task<User> complete(User user);
    QCoro::Task<void> remove(QString userId);

private:
    std::shared_ptr<ICredentialStore> m_store;
};

} // namespace sonorell
