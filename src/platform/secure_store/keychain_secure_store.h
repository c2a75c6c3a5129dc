#pragma once

#include "platform/secure_store/i_secure_key_value_store.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace sonorell {

// The secret store through QtKeychain: the Credential Manager on Windows, the Secret Service
// on Linux. Never falls back to a file in clear.
class KeychainSecureStore : public ISecureKeyValueStore {
public:
    static constexpr const char* kTypeName = "KeychainSecureStore";
    static constexpr const char* kDefaultService = "Sonorell";

    explicit KeychainSecureStore(QString service = QString::fromLatin1(kDefaultService));
#ifdef Q_OS_LINUX
    // The bus on which the Secret Service is looked for; tests pass a bus without one.
    KeychainSecureStore(QString service, QDBusConnection bus);
#endif

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

#ifdef Q_OS_LINUX
    // What keeps the Secret Service out of reach on this bus, or nothing when it can be used.
    static std::optional<QString> secretServiceProblem(const QDBusConnection& bus);
#endif

private:
    void ensureBackendReachable();

    QString m_service;
#ifdef Q_OS_LINUX
    std::optional<QDBusConnection> m_bus;
    bool m_backendChecked = false;
#endif
};

} // namespace sonorell
