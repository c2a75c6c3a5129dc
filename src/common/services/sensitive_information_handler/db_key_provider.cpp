/*
 * Gets the database key from the protected setting, then from the persistent storage, and only
 * when both are empty from new random bytes. A text that is present but malformed throws in
 * parseDbKey() and does not fall through, so it is never replaced by a new key.
 */
#include "common/services/sensitive_information_handler/db_key_provider.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/sensitive_information_handler/srsi_value_forms.h"
#include "utils/logger/logger.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"

#include <openssl/rand.h>

namespace sonorell {

QCoro::Task<QList<int>> DbKeyProvider::loadDbKey(ISRSIH& sih, PersistentStorage& storage)
{
    const QString configured = co_await sih.get(SRSIKey::DbKey);
    if (!configured.isEmpty()) {
        co_return SRSIValueForms::parseDbKey(configured);
    }
    const QString storageKey = QString::fromLatin1(PersistentStorageKeys::databaseKey);
    const QString stored = co_await storage.readString(storageKey);
    if (!stored.isEmpty()) {
        co_return SRSIValueForms::parseDbKey(stored);
    }
    unsigned char bytes[kGeneratedKeySize];
    // RAND_bytes reports success only with 1; after any other result the buffer must not become a
    // key.
    if (RAND_bytes(bytes, kGeneratedKeySize) != 1) {
        throw SRException(QStringLiteral("No random bytes available for the database key."));
    }
    QList<int> key;
    for (const unsigned char byte : bytes) {
        key.append(byte);
    }
    // Stored before it is returned, in the form parseDbKey() reads at the next start.
    co_await storage.writeString(storageKey, SRSIValueForms::dbKeyText(key));
    Logger().info(LogModule::startup, QStringLiteral("Generated the database key of this installation."));
    co_return key;
}

} // namespace sonorell
