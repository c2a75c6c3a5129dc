#include "features/drawer/utils/developer_menu_key.h"

#include "common/services/sensitive_information_handler/i_srsih.h"

#include <QCryptographicHash>

#include <openssl/crypto.h>

namespace sonorell {

bool isDeveloperMenuKey(const ISRSIH* settings, const QString& user, const QString& password)
{
    if (!settings || !user.isEmpty()) {
        return false;
    }
    const QString key = settings->getSync(SRSIKey::DeveloperMenuKey);
    if (key.isEmpty()) {
        return false;
    }
    // Digests of equal length, so that neither the length nor the first differing byte shows.
    const QByteArray typed = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray expected = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    return CRYPTO_memcmp(typed.constData(), expected.constData(), static_cast<size_t>(expected.size())) == 0;
}

} // namespace sonorell
