/*
 * Makes one HTTPS GET for the sake of the connection itself and throws a PlainException when the
 * transport fails. On Windows a worker thread runs the blocking WinHTTP calls and hands back a
 * failure text, which the coroutine turns into the exception. Elsewhere a Qt network request is
 * awaited on the event loop, and its error code is sorted into transport failures and HTTP
 * answers.
 */
#include "platform/system_https_request.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/task_utils.h"

#ifdef Q_OS_WIN
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <windows.h>
#include <winhttp.h>
#else
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <qcoro/qcoronetworkreply.h>

#include <memory>
#endif

namespace sonorell {

#ifdef Q_OS_WIN

namespace {

// Blocking WinHTTP calls; an empty text when the server answered.
QString winHttpGet(const QUrl& url, std::chrono::milliseconds timeout)
{
    const int timeoutMs = static_cast<int>(timeout.count());
    QString failure;
    HINTERNET session = WinHttpOpen(
        L"Sonorell", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    // Name lookup, connecting, sending and receiving each get the whole limit. Every later step
    // needs the handle of the one before, so a failure falls through to the single check of
    // answered.
    if (session != nullptr && WinHttpSetTimeouts(session, timeoutMs, timeoutMs, timeoutMs, timeoutMs)) {
        const std::wstring host = url.host().toStdWString();
        connection = WinHttpConnect(session, host.c_str(), static_cast<INTERNET_PORT>(url.port(443)), 0);
    }
    if (connection != nullptr) {
        const std::wstring path = url.path(QUrl::FullyEncoded).isEmpty()
            ? std::wstring(L"/")
            : url.path(QUrl::FullyEncoded).toStdWString();
        request = WinHttpOpenRequest(connection, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
            WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
    }
    const bool answered = request != nullptr
        && WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)
        && WinHttpReceiveResponse(request, nullptr);
    if (!answered) {
        failure = QStringLiteral("WinHTTP error %1").arg(static_cast<qulonglong>(GetLastError()));
    }
    // Closed only after GetLastError() was read, since closing can replace the code; children go
    // before their parents.
    for (HINTERNET handle : { request, connection, session }) {
        if (handle != nullptr) {
            WinHttpCloseHandle(handle);
        }
    }
    return failure;
}

} // namespace

QCoro::Task<void> systemHttpsGet(QUrl url, std::chrono::milliseconds timeout)
{
    // WinHTTP blocks; one short-lived worker keeps the event loop free meanwhile.
    const QString failure = co_await QtConcurrent::run(&backgroundThreads(), winHttpGet, url, timeout);
    if (!failure.isEmpty()) {
        throw PlainException(failure);
    }
}

#else

QCoro::Task<void> systemHttpsGet(QUrl url, std::chrono::milliseconds timeout)
{
    // Declared before the reply, so it is destroyed after it; the manager is the reply's parent
    // and would otherwise delete it first.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    co_await reply.get();
    // Errors below the content range are the transport's (connection, TLS, time-out) and the
    // proxy's; the others are HTTP answers, which mean the TLS handshake succeeded.
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied) {
        // A refused connection (1) is below 201 and lands here; a 404 answer (203) does not.
        throw PlainException(reply->errorString());
    }
}

#endif

} // namespace sonorell
