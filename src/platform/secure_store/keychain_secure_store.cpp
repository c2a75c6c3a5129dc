/*
 * Reads, writes and deletes secrets with one QtKeychain job per call. Each operation first checks
 * that a backend can be reached, then builds a job, awaits its finished signal and turns the job's
 * error into a result or an exception. On Linux the check asks the D-Bus session bus for a Secret
 * Service and remembers a success; elsewhere it does nothing. As the operations are coroutines,
 * their exceptions reach the caller when the task is awaited.
 */
#include "platform/secure_store/keychain_secure_store.h"

#include "common/exception_handling/exceptions/storage_exceptions.h"

#include <QDBusConnectionInterface>

#include <memory>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace sonorell {

namespace {

constexpr auto kSecretServiceName = "org.freedesktop.secrets";

// Deletes through the event loop, since the coroutine may resume, and drop the job, while the job
// is still emitting finished.
struct JobDeleter {
    void operator()(QKeychain::Job* job) const
    {
        if (job != nullptr) {
            job->deleteLater();
        }
    }
};

template <typename JobType>
std::unique_ptr<JobType, JobDeleter> makeJob(const QString& service, const QString& key)
{
    std::unique_ptr<JobType, JobDeleter> job(new JobType(service));
    // A job would otherwise delete itself once finished, while its error and text are still to be
    // read and the unique_ptr still owns it.
    job->setAutoDelete(false);
    // Spelled out: a secret must never land in a settings file in clear.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

QString failureText(const QString& operation, const QString& key, const QKeychain::Job& job)
{
    // One arg() call fills all four places in a single pass, so a "%1" inside the key stays as it
    // is.
    return QStringLiteral("The secure store could not %1 \"%2\" (error %3): %4")
        .arg(operation, key, QString::number(static_cast<int>(job.error())), job.errorString());
}

// The caller keeps the job alive until this task is done. The wait begins after start(), so it
// relies on finished coming later from the event loop.
QCoro::Task<void> runJob(QKeychain::Job* job)
{
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

#ifdef Q_OS_LINUX
KeychainSecureStore::KeychainSecureStore(QString service, QDBusConnection bus)
    : m_service(std::move(service)), m_bus(std::move(bus))
{
}

std::optional<QString> KeychainSecureStore::secretServiceProblem(const QDBusConnection& bus)
{
    const QString service = QString::fromLatin1(kSecretServiceName);
    if (!bus.isConnected()) {
        return QStringLiteral("The secure store needs a Secret Service (%1) on the D-Bus session bus, but no "
                              "session bus can be reached (DBUS_SESSION_BUS_ADDRESS: \"%2\"): %3")
            .arg(service, qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), bus.lastError().message());
    }
    QDBusConnectionInterface* busInterface = bus.interface();
    if (busInterface == nullptr) {
        return QStringLiteral("The secure store needs a Secret Service (%1), but the D-Bus session bus "
                              "cannot be asked for its services.")
            .arg(service);
    }
    if (busInterface->isServiceRegistered(service).value()) {
        return std::nullopt;
    }
    // Not running yet is fine when the bus can start the service on first use.
    if (busInterface->activatableServiceNames().value().contains(service)) {
        return std::nullopt;
    }
    return QStringLiteral("The secure store needs a Secret Service (%1) on the D-Bus session bus, but none "
                          "is running or can be started there; start one, for example "
                          "gnome-keyring-daemon --components=secrets.")
        .arg(service);
}
#endif

void KeychainSecureStore::ensureBackendReachable()
{
#ifdef Q_OS_LINUX
    if (m_backendChecked) {
        return;
    }
    // m_bus serves this check only; the jobs are not given it.
    const QDBusConnection bus = m_bus.value_or(QDBusConnection::sessionBus());
    if (const auto problem = secretServiceProblem(bus)) {
        throw SecureStoreUnavailableException(*problem);
    }
    // A failure throws before this line, so the next operation checks again and can find a service
    // started meanwhile.
    m_backendChecked = true;
#endif
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    ensureBackendReachable();
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await runJob(job.get());
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        throw SecureStoreException(failureText(QStringLiteral("read"), key, *job));
    }
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    ensureBackendReachable();
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError) {
        throw SecureStoreException(failureText(QStringLiteral("write"), key, *job));
    }
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    ensureBackendReachable();
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        throw SecureStoreException(failureText(QStringLiteral("delete"), key, *job));
    }
}

} // namespace sonorell
