/*
 * Renders a page location as text and hashes it from the same two fields that equality compares,
 * so equal locations hash alike.
 */
#include "engine_binding/model/kesa_page_location.h"

namespace sonorell {

QString KesaPageLocation::toString() const
{
    return QStringLiteral("KesaPageLocation uuid:{") + uuid.toString(QUuid::WithoutBraces) +
           QStringLiteral("}, path:{") + path + QLatin1Char('}');
}

size_t qHash(const KesaPageLocation& location, size_t seed) noexcept
{
    return qHashMulti(seed, location.path, location.uuid);
}

} // namespace sonorell
