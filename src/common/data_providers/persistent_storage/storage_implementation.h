#pragma once

#include "platform/secure_store/i_secure_key_value_store.h"
#include "utils/async_mutex.h"

#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The primitives on the secure store. Each holds the one lock from its start until the store
// has answered, so at most one store operation is in flight at any time.
class StorageImplementation {
public:
    explicit StorageImplementation(std::shared_ptr<ISecureKeyValueStore> storage);

    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<void> write(QString key, QString value);
    QCoro::Task<void> deleteKey(QString key);
    QCoro::Task<bool> containsKey(QString key);

private:
    std::shared_ptr<ISecureKeyValueStore> m_storage;
    AsyncMutex m_mutex;
};

} // namespace sonorell
