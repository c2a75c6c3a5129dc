#pragma once

#include <QUrl>

#include <chrono>

#include <qcoro/qcorotask.h>

namespace sonorell {

// One HTTPS GET through the operating system's own TLS, so that the system checks the server's
// certificate chain against its store and fetches a missing authority certificate into it (on
// Windows through WinHTTP; elsewhere Qt's TLS on the system's store). The answer is dropped: an
// HTTP error status still counts as done. A transport failure (no connection, a refused
// certificate, no answer within `timeout`) raises.
QCoro::Task<void> systemHttpsGet(QUrl url, std::chrono::milliseconds timeout);

} // namespace sonorell
