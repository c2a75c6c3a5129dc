#include "core/profile_guard.h"

#include "common/exception_handling/exceptions/startup_exceptions.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

namespace sonorell {

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
// A program that takes the guard starts to listen a moment later; a start asks again meanwhile.
constexpr int kPollMs = 50;

QString serverNameOf(const QString& folder)
{
    const QByteArray hash
        = QCryptographicHash::hash(QFileInfo(folder).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("sonorell-") + QString::fromLatin1(hash.toHex().left(24));
}

} // namespace

ProfileGuard::ProfileGuard(QString folder, std::chrono::milliseconds answerWait)
    : m_folder(std::move(folder))
    , m_answerWait(answerWait)
    , m_lock(QDir(m_folder).filePath(QStringLiteral("sonorell.lock")))
    , m_serverName(serverNameOf(m_folder))
{
}

ProfileGuard::~ProfileGuard()
{
    if (m_server) {
        m_server->close();
    }
    m_lock.unlock();
}

QString ProfileGuard::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

ProfileGuard::Outcome ProfileGuard::acquire()
{
    if (!QDir().mkpath(m_folder)) {
        throw StartupBlockedException(
            QStringLiteral("Sonorell cannot start: its settings folder cannot be created.\n\nFolder: ")
            + m_folder);
    }
    const QDeadlineTimer deadline(m_answerWait);
    do {
        if (tryLock()) {
            listen();
            return Outcome::acquired;
        }
        if (askHolderToActivate(std::chrono::milliseconds(deadline.remainingTime()))) {
            return Outcome::handedOver;
        }
        QThread::msleep(kPollMs);
    } while (!deadline.hasExpired());
    // The holder may have ended while it was asked.
    if (tryLock()) {
        listen();
        return Outcome::acquired;
    }
    return Outcome::unreachable;
}

bool ProfileGuard::tryLock()
{
    // QLockFile takes over at once a lock whose program has ended (its process id is gone); the
    // running holder's system lock on the file keeps it from being taken for stale however old.
    if (m_lock.tryLock(0)) {
        return true;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        throw StartupBlockedException(
            QStringLiteral("Sonorell cannot start: its settings folder cannot be written.\n\nFolder: ")
            + m_folder);
    }
    return false;
}

bool ProfileGuard::askHolderToActivate(std::chrono::milliseconds wait) const
{
    const QDeadlineTimer deadline(wait);
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        return false;
    }
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
        return false;
    }
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
        answer += socket.readAll();
    }
    return answer == kAnswer;
}

void ProfileGuard::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a holder that was killed: the guard is ours now, so nothing else listens.
    QLocalServer::removeServer(m_serverName);
    // Without the socket a later start cannot reach this program and says that it runs.
    m_server->listen(m_serverName);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QPointer<QLocalSocket> guarded(socket);
            connect(socket, &QLocalSocket::readyRead, this, [this, guarded] {
                if (!guarded || !guarded->canReadLine()) {
                    return;
                }
                const bool activate = guarded->readLine() == kActivate;
                if (activate) {
                    guarded->write(kAnswer);
                    guarded->flush();
                }
                guarded->disconnectFromServer();
                if (activate) {
                    Q_EMIT activationRequested();
                }
            });
        }
    });
}

} // namespace sonorell
