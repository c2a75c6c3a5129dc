#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// A secure key-value store for secrets (the OS-protected store in the program).
class ICredentialStore {
public:
    virtual ~ICredentialStore() = default;
    // Nothing when the key is not stored.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removing a key that is not stored is not an error.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

} // namespace sonorell
