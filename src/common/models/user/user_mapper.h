#pragma once

#include "common/models/i_mapper.h"
#include "common/models/user/user.h"
#include "common/models/user/user_schema.h"

#include <QDateTime>

#include <functional>

namespace sonorell {

// Record and user: the credentials are not part of the record (see UserCredentialStore).
class UserMapper : public IMapper<User, UserSchema> {
public:
    using Clock = std::function<QDateTime()>;

    // The clock gives "now" for users written without a timestamp.
    explicit UserMapper(Clock clock = {});

    User mapToA(const UserSchema& schema) const override;
    UserSchema mapToB(const User& user) const override;

private:
    Clock m_clock;
};

} // namespace sonorell
