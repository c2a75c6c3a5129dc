#pragma once

#include "common/utils/enum_support.h"
#include "common/utils/text_forms.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class Util {
public:
    // Developer mode: the developer-menu flag of the process's global data.
    static bool isDeveloper();

    // Standard output, in developer mode only.
    static void print(const QString& text);

    // The stack split after every ")" with the ")" kept; frame 0 of the current stack is
    // getCurrentStackAsMap itself.
    static QMap<int, QString> getStackTraceAsMap(const QString& stack);
    static QMap<int, QString> getCurrentStackAsMap();
    // The stack at the caller, one frame a line, each frame ending in ")".
    static QString currentStackText(int skipFrames = 0);

    // The platform services below are the IConnectivity and IProcessExit the program registers
    // in the service locator before its start-up (RootProviders::registerProcessServices); a test
    // registers its own doubles there the same way.

    // True unless the platform reports no connection at all; errors of the platform service reach
    // the caller.
    static QCoro::Task<bool> hasInternetConnection();
    // Reports AppExit to the usage tracker, logs the calling stack and ends the process from a
    // task queued behind the current one, so the caller's step finishes and the log line is
    // written first.
    static QCoro::Task<void> killApp();
    // As killApp, without the usage event.
    static QCoro::Task<void> shutDown();
    // Ends the process at once with the code, without a usage event or a log line.
    static void exitProcess(int exitCode);
    // Closes the database registered in the service locator, deletes the file the global file
    // paths name with its WAL and shared-memory companions, then starts shutDown. A file that
    // exists but cannot be deleted raises, and nothing is shut down.
    static QCoro::Task<void> deleteDatabase();

    // Writes the source file's text to targetPath with every line ending in CR LF; file errors
    // reach the caller.
    static QCoro::Task<void> convertToWindowsEOL(const QString& sourcePath, const QString& targetPath);
    // CR LF and lone CR become LF, then every LF becomes CR LF.
    static QString toWindowsEOL(const QString& text);

    // Resumes its awaiter after one pass of the event loop.
    static QCoro::Task<void> delayOneEventLoopIteration();

    // A password as it may be shown: first and last character with one "*" for each one between;
    // shorter than three characters, only "*". Counts code points, so no character is split.
    static QString obfuscatePassword(const QString& text);

    // Three spaces, "* ", key, " : ", value and a line break for each entry.
    static QString formatMapAsText(const OrderedTextMap& map);

    // The value's text form after its last ".": the value name, or an SREnum value's text.
    template <TextFormEnum E>
    static QString getEnumAsString(E value)
    {
        return afterLastPoint(enumText(value));
    }
    static QString afterLastPoint(const QString& text);

    // Asks the certificate host (with an optional ":port") once, when online, so that the
    // operating system fetches the certificate of the authority that serves it; the answer is
    // not used. An empty host makes no request. A failure is reported, never raised: start-up goes
    // on without it.
    static QCoro::Task<void> tryHttpCertificateFix(QString host);
    // A stalled connection must not hold up the start for good.
    static constexpr std::chrono::milliseconds kCertificateFixTimeout { 10000 };
    // The host this build asks.
    static QString buildCertificateHost();
};

} // namespace sonorell
