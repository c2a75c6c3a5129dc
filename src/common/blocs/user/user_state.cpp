/*
 * Writes an authorized state as its type name followed by the user id.
 */
#include "common/blocs/user/user_state.h"

namespace sonorell {

QString UserAuthorized::toString() const
{
    return typeName() + QStringLiteral("(userId: ") + user.id() + QLatin1Char(')');
}

} // namespace sonorell
