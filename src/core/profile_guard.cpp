#include "core/profile_guard.h"

#include "common/exception_handling/exceptions/startup_exceptions.h"
#include "utils/logger/logger.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <condition_variable>
#include <cstdio>
#include <mutex>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace sonorell {

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
// Followed by the argument, percent-encoded UTF-8, so that the request stays one line.
const QByteArray kOpen = QByteArrayLiteral("open ");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
const QByteArray kStarting = QByteArrayLiteral("starting\n");
const QByteArray kRefused = QByteArrayLiteral("refused\n");
// The start's word that it took the answer: only then does the holder act.
const QByteArray kTaken = QByteArrayLiteral("taken\n");
// The longest request line a holder reads: the open request with the longest argument.
constexpr qsizetype kMaxRequestBytes = 5 + 3 * ProfileGuard::kMaxArgumentBytes + 1;
// A program that takes the guard starts to listen a moment later; a start asks again meanwhile.
constexpr int kPollMs = 50;

// Folder paths that differ only in how they are written (a symbolic link, "..") name one socket.
QString serverNameOf(const QString& folder)
{
    const QFileInfo info(folder);
    const QString path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("sonorell-") + QString::fromLatin1(hash.toHex().left(24));
}

// On Linux the socket lies in the abstract namespace: no folder (TMPDIR) and no path length
// limit come into it, and no file is left behind. It has no file rights, so both ends check
// that the other runs as this user; elsewhere the socket's own access rights do that.
bool isThisUsersPeer([[maybe_unused]] const QLocalSocket& socket)
{
#ifdef Q_OS_LINUX
    ucred peer {};
    socklen_t size = sizeof peer;
    const qintptr descriptor = socket.socketDescriptor();
    return descriptor >= 0
        && ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && peer.uid == ::geteuid();
#else
    return true;
#endif
}

// A relative path means the second start's working directory, which is not the holder's.
QString sendable(const QString& argument)
{
    if (argument.startsWith(QLatin1String("file://")) || argument.startsWith(QLatin1String("content://"))) {
        return argument;
    }
    const QFileInfo file(argument);
    return file.isFile() && file.isRelative() ? file.absoluteFilePath() : argument;
}

std::optional<QString> argumentOf(const QByteArray& line)
{
    if (!line.startsWith(kOpen) || !line.endsWith('\n')) {
        return std::nullopt;
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(line.mid(kOpen.size()).chopped(1));
    if (bytes.isEmpty() || bytes.size() > ProfileGuard::kMaxArgumentBytes || bytes.contains('\0')) {
        return std::nullopt;
    }
    QString argument = QString::fromUtf8(bytes);
    if (argument.toUtf8() != bytes) {
        return std::nullopt;
    }
    return argument;
}

} // namespace

// Serves the local socket from a thread of its own, so that the holder answers however long its
// window thread is held up (a relocation or a migration at the start).
class ProfileGuard::Listener final : public QThread {
public:
    Listener(ProfileGuard& guard, QString name)
        : m_guard(guard)
        , m_name(std::move(name))
    {
    }
    ~Listener() override
    {
        quit();
        wait();
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Listens; the error when the socket cannot be made, empty when it listens.
    QString listen()
    {
        start();
        std::unique_lock lock(m_mutex);
        m_listening.wait(lock, [this] { return m_ready; });
        return m_error;
    }

protected:
    void run() override
    {
        QLocalServer server;
#ifdef Q_OS_LINUX
        server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
#else
        server.setSocketOptions(QLocalServer::UserAccessOption);
        // A socket left by a holder that was killed: the guard is ours now, so nothing else listens.
        QLocalServer::removeServer(m_name);
#endif
        const bool listening = server.listen(m_name);
        {
            const std::lock_guard lock(m_mutex);
            m_error = listening ? QString() : server.errorString();
            m_ready = true;
        }
        m_listening.notify_all();
        if (!listening) {
            return;
        }
        connect(&server, &QLocalServer::newConnection, &server, [this, &server] {
            while (QLocalSocket* socket = server.nextPendingConnection()) {
                serve(socket);
            }
        });
        exec();
    }

private:
    // A later start's request, answered; acted on only once the start says that it took the
    // answer, so that a holder that was frozen past the start's wait opens nothing the start has
    // reported as not opened.
    struct Request {
        bool answered = false;
        bool deliver = false;
        std::optional<QString> argument;
    };

    void serve(QLocalSocket* socket)
    {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isThisUsersPeer(*socket)) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        auto request = std::make_shared<Request>();
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, request] {
            while (socket->state() == QLocalSocket::ConnectedState && socket->canReadLine()) {
                const QByteArray line = socket->readLine(kMaxRequestBytes + 1);
                if (!request->answered) {
                    answer(*socket, line, *request);
                    continue;
                }
                if (line == kTaken && request->deliver) {
                    deliver(request->argument);
                }
                socket->disconnectFromServer();
            }
            if (socket->state() == QLocalSocket::ConnectedState && !request->answered
                && socket->bytesAvailable() > kMaxRequestBytes) {
                socket->write(kRefused);
                socket->disconnectFromServer();
            }
        });
    }

    void answer(QLocalSocket& socket, const QByteArray& line, Request& request)
    {
        request.answered = true;
        const State state = m_guard.state();
        if (line.startsWith(kOpen)) {
            request.argument = argumentOf(line);
            if (!request.argument) {
                socket.write(kRefused);
                socket.disconnectFromServer();
                return;
            }
        } else if (line != kActivate) {
            socket.disconnectFromServer();
            return;
        }
        request.deliver = true;
        // A failing holder brings its failure window to the front but opens nothing.
        if (state == State::failing && request.argument) {
            request.argument.reset();
            socket.write(kRefused);
        } else {
            socket.write(state == State::starting ? kStarting : kAnswer);
        }
    }

    // The window thread takes both when it can; they wait in its queue meanwhile.
    void deliver(const std::optional<QString>& argument)
    {
        ProfileGuard* guard = &m_guard;
        QMetaObject::invokeMethod(
            guard,
            [guard, argument] {
                if (argument) {
                    Q_EMIT guard->argumentReceived(*argument);
                }
                Q_EMIT guard->activationRequested();
            },
            Qt::QueuedConnection);
    }

    ProfileGuard& m_guard;
    const QString m_name;
    std::mutex m_mutex;
    std::condition_variable m_listening;
    bool m_ready = false;
    QString m_error;
};

ProfileGuard::ProfileGuard(QString folder, std::chrono::milliseconds answerWait)
    : m_folder(std::move(folder))
    , m_answerWait(answerWait)
    , m_lock(QDir(m_folder).filePath(QStringLiteral("sonorell.lock")))
    , m_serverName(serverNameOf(m_folder))
{
}

ProfileGuard::~ProfileGuard()
{
    m_listener.reset();
    m_lock.unlock();
}

QString ProfileGuard::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

ProfileGuard::Outcome ProfileGuard::acquire(const std::optional<QString>& argument)
{
    if (!QDir().mkpath(m_folder)) {
        throw StartupBlockedException(
            QStringLiteral("Sonorell cannot start: its settings folder cannot be created.\n\nFolder: ")
            + m_folder);
    }
    m_serverName = serverNameOf(m_folder);
    const QDeadlineTimer deadline(m_answerWait);
    do {
        if (tryLock()) {
            listen();
            return Outcome::acquired;
        }
        if (const std::optional<Outcome> answered
            = askHolder(argument, std::chrono::milliseconds(deadline.remainingTime()))) {
            return *answered;
        }
        QThread::msleep(kPollMs);
    } while (!deadline.hasExpired());
    // The holder may have ended while it was asked.
    if (tryLock()) {
        listen();
        return Outcome::acquired;
    }
    return isLeftOver() ? Outcome::leftOver : Outcome::unreachable;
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

std::optional<ProfileGuard::Outcome> ProfileGuard::askHolder(
    const std::optional<QString>& argument, std::chrono::milliseconds wait) const
{
    const QDeadlineTimer deadline(wait);
    QLocalSocket socket;
#ifdef Q_OS_LINUX
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
#endif
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())) || !isThisUsersPeer(socket)) {
        return std::nullopt;
    }
    QByteArray request = kActivate;
    if (argument) {
        request = kOpen + sendable(*argument).toUtf8().toPercentEncoding() + '\n';
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
        return std::nullopt;
    }
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
        answer += socket.readAll();
    }
    std::optional<Outcome> outcome;
    if (answer == kAnswer) {
        outcome = Outcome::handedOver;
    } else if (answer == kStarting) {
        outcome = Outcome::startingThere;
    } else if (answer == kRefused) {
        outcome = Outcome::refused;
    }
    if (outcome) {
        // Into the socket's buffer at once: the holder reads it whenever it can, even after this
        // start has ended.
        socket.write(kTaken);
        socket.flush();
    }
    return outcome;
}

bool ProfileGuard::isLeftOver()
{
#ifdef Q_OS_UNIX
    // QLockFile takes over a lock whose program has ended by opening it for writing; a lock file
    // of another account refuses that. A process of another user that runs counts as running.
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock.getLockInfo(&pid, &host, &application) || pid <= 0
        || (!host.isEmpty() && host != QSysInfo::machineHostName())) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
#else
    return false;
#endif
}

void ProfileGuard::listen()
{
    m_listener = std::make_unique<Listener>(*this, m_serverName);
    const QString error = m_listener->listen();
    if (error.isEmpty()) {
        return;
    }
    // Without the socket a later start cannot reach this program and says that it runs. Before
    // the logger's component the line waits for the log; standard error has it at once.
    const QString line = QStringLiteral("The profile's local socket cannot be made; a later start on this "
                                        "profile cannot reach this program: ")
        + error;
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
    Logger().warning(LogModule::startup, line);
}

} // namespace sonorell
