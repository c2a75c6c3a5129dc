#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The operating system's protected per-user key-value store. Operations fail with a
// SecureStoreException; a missing key reads as nothing and deletes without error.
class ISecureKeyValueStore {
public:
    virtual ~ISecureKeyValueStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};

} // namespace sonorell
