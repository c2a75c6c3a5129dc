/*
 * Keeps the display awake by sending Inhibit over D-Bus and holding the returned cookie until the
 * lock is destroyed. The state sits in a shared Request, because the lock can be destroyed while
 * enable() waits for the reply. Destructor and coroutine divide the cleanup through phase and
 * released: whichever comes second sends UnInhibit.
 */
#include "platform/screen_saver_wake_lock.h"

#include "utils/logger/logger.h"

#include <QDBusMessage>

#include <optional>

#include <qcoro/qcorodbus.h>

namespace sonorell {

struct ScreenSaverWakeLock::Request {
    enum class Phase { none, asking, held, unavailable };

    QDBusConnection connection;
    Phase phase = Phase::none;
    uint cookie = 0;
    bool released = false;

    QDBusMessage call(const QString& method) const
    {
        return QDBusMessage::createMethodCall(QString::fromLatin1(kServiceName),
            QString::fromLatin1(kObjectPath), QString::fromLatin1(kServiceName), method);
    }

    void unInhibit() const
    {
        QDBusMessage message = call(QStringLiteral("UnInhibit"));
        message << cookie;
        // Sent without waiting for an answer, so the destructor does not block.
        connection.send(message);
    }

    void giveUp(const QString& reason)
    {
        phase = Phase::unavailable;
        Logger()
            .at(kTypeName)
            .level(Level::warning)
            .log(QStringLiteral("The display cannot be kept awake: ") + reason);
    }
};

ScreenSaverWakeLock::ScreenSaverWakeLock(QDBusConnection connection)
    : m_request(std::make_shared<Request>(Request { std::move(connection) }))
{
}

ScreenSaverWakeLock::~ScreenSaverWakeLock()
{
    m_request->released = true;
    if (m_request->phase == Request::Phase::held) {
        m_request->unInhibit();
    }
}

QCoro::Task<void> ScreenSaverWakeLock::enable()
{
    // The local copy keeps the request alive past the wait; members of the lock must not be
    // touched after it.
    const std::shared_ptr<Request> request = m_request;
    // Asked again, or once refused: the one answer stands.
    if (request->phase != Request::Phase::none) {
        co_return;
    }
    if (!request->connection.isConnected()) {
        request->giveUp(QStringLiteral("there is no session bus"));
        co_return;
    }
    // Set before the wait, so a second enable() meanwhile does not inhibit twice.
    request->phase = Request::Phase::asking;
    QDBusMessage inhibit = request->call(QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("Sonorell") << QStringLiteral("Playing sound");
    const QDBusMessage reply = co_await request->connection.asyncCall(inhibit);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        request->giveUp(reply.errorMessage());
        co_return;
    }
    request->cookie = reply.arguments().constFirst().toUInt();
    request->phase = Request::Phase::held;
    // The lock went away during the wait; its destructor had no cookie yet and left the ending to
    // this.
    if (request->released) {
        request->unInhibit();
    }
}

} // namespace sonorell
