/*
 * Holds process-wide helpers: ending the program, stack traces as text, line-ending conversion,
 * text forms and a one-off certificate request. killApp, shutDown and deleteDatabase all lead to
 * exitFromQueuedTask, which copies the callback stored by setQuitPreparation, runs it from the
 * event loop if there is one, and then calls IProcessExit; exitProcess bypasses that route. The
 * callback's slot is the one piece of mutable state kept here. Connectivity and exit services are
 * looked up in the service locator at each call, so they must be registered beforehand.
 */
#include "common/utils/util.h"

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/persistence/db.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/quit_preparation.h"
#include "common/utils/task_utils.h"
#include "common/utils/text_forms.h"
#include "core/global_data/global_data.h"
#include "platform/i_connectivity.h"
#include "platform/i_process_exit.h"
#include "platform/system_https_request.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

#include "build_config.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace sonorell {

namespace {

// Returns the name unchanged when it is no mangled C++ name, as with "main". The demangler
// allocates its result with malloc, hence std::free, which also accepts the null left by a
// failure.
QString demangle(const char* name)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString result = QString::fromUtf8(status == 0 && demangled ? demangled : name);
    std::free(demangled);
    return result;
}

// The application object's, set while one exists.
struct QuitPreparationSlot {
    // Held for each read and write of the preparation, but not while it runs.
    std::mutex mutex;
    QuitPreparation preparation;
};

// The function-local static is built on first use and thread-safely, so the slot can be used
// whatever the order of static initialisation.
QuitPreparationSlot& quitPreparationSlot()
{
    static QuitPreparationSlot slot;
    return slot;
}

// The lambda shares ownership of the service until the timer fires. With the application object as
// context, the call is dropped if that object is destroyed first.
void exitFromQueuedCall(std::shared_ptr<IProcessExit> exit, int exitCode)
{
    QTimer::singleShot(
        0, QCoreApplication::instance(), [exit = std::move(exit), exitCode] { exit->exit(exitCode); });
}

// Takes its arguments by value because it runs detached: the coroutine frame must own them once
// the timer lambda that started it is gone.
QCoro::Task<void> prepareThenExit(
    QuitPreparation preparation, std::shared_ptr<IProcessExit> exit, int exitCode)
{
    std::exception_ptr failure;
    try {
        co_await preparation();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The user asked to quit: a failed preparation must not keep the program running.
        SRExceptionHandler::instance().reportErrorWithoutDialog(
            failure, QStringLiteral("Preparing the exit failed"));
    }
    // Queued again, so that what the prepared work handed to the loop as it ended (deletions of
    // finished transfers) runs before the loop is left.
    exitFromQueuedCall(std::move(exit), exitCode);
}

// Queued behind the current task, so the caller's step and its log line come first.
void exitFromQueuedTask(int exitCode)
{
    std::shared_ptr<IProcessExit> exit = ServiceLocator::instance().get<IProcessExit>();
    // Without an application object there is no event loop to queue on, so the exit happens right
    // here and a stored preparation is not run.
    if (QCoreApplication::instance() == nullptr) {
        exit->exit(exitCode);
        return;
    }
    QuitPreparation preparation;
    {
        QuitPreparationSlot& slot = quitPreparationSlot();
        std::lock_guard lock(slot.mutex);
        // Copied so that it runs outside the lock; a preparation that itself called
        // setQuitPreparation under this non-recursive mutex would deadlock.
        preparation = slot.preparation;
    }
    if (!preparation) {
        exitFromQueuedCall(std::move(exit), exitCode);
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(),
        [preparation, exit, exitCode] { startDetached(prepareThenExit(preparation, exit, exitCode)); });
}

// A missing file counts as success, since the "-wal" and "-shm" companions need not exist.
void removeIfPresent(const QString& path)
{
    QFile file(path);
    if (file.exists() && !file.remove()) {
        throw SRException(QStringLiteral("Could not delete the database file ") + path + QStringLiteral(": ")
            + file.errorString());
    }
}

} // namespace

bool Util::isDeveloper()
{
    return GlobalData::instance().general.devMenuEnabled();
}

void Util::print(const QString& text)
{
    if (!isDeveloper()) {
        return;
    }
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Keys count up from 0 without gaps. The line break after a ")" opens the next frame: "a (1)\nb
// (2)" gives 0: "a (1)" and 1: "\nb (2)".
QMap<int, QString> Util::getStackTraceAsMap(const QString& stack)
{
    QMap<int, QString> frames;
    int index = 0;
    qsizetype start = 0;
    while (start < stack.size()) {
        const qsizetype close = stack.indexOf(QLatin1Char(')'), start);
        if (close < 0) {
            // What follows the last ")" is no frame of its own unless it holds text.
            const QString rest = stack.mid(start);
            if (!rest.trimmed().isEmpty()) {
                frames.insert(index, rest);
            }
            break;
        }
        frames.insert(index++, stack.mid(start, close - start + 1));
        start = close + 1;
    }
    return frames;
}

// Not inlined, so that frame 0 is this function as the callers expect.
__attribute__((noinline)) QMap<int, QString> Util::getCurrentStackAsMap()
{
    return getStackTraceAsMap(currentStackText(0));
}

// Must stay out of line too: the loop drops exactly one raw frame for this function, and once
// inlined it would drop the caller's instead.
__attribute__((noinline)) QString Util::currentStackText(int skipFrames)
{
    // Deeper stacks are cut off after 64 raw frames, this function's own included.
    constexpr int kMaxFrames = 64;
    void* addresses[kMaxFrames];
    const int count = backtrace(addresses, kMaxFrames);
    QString text;
    // Frame 0 of the raw trace is this function; the caller of currentStackText is frame 1.
    int number = 0;
    for (int i = 1 + skipFrames; i < count; ++i) {
        Dl_info info {};
        QString symbol;
        // Only symbols the dynamic linker knows have a name here; other frames show "<unknown>"
        // but keep their address for a later lookup.
        if (dladdr(addresses[i], &info) != 0 && info.dli_sname != nullptr) {
            symbol = demangle(info.dli_sname);
        } else {
            symbol = QStringLiteral("<unknown>");
        }
        // Symbols can hold parentheses themselves; the frame split relies on ")" ending a frame.
        symbol.replace(QLatin1Char('('), QLatin1Char('<')).replace(QLatin1Char(')'), QLatin1Char('>'));
        QString frame = QStringLiteral("#%1").arg(number++).leftJustified(8, QLatin1Char(' '));
        frame += symbol + QStringLiteral(" (0x")
            + QString::number(reinterpret_cast<quintptr>(addresses[i]), 16) + QLatin1Char(')');
        if (!text.isEmpty()) {
            text += QLatin1Char('\n');
        }
        text += frame;
    }
    return text;
}

QCoro::Task<bool> Util::hasInternetConnection()
{
    const std::shared_ptr<IConnectivity> service = ServiceLocator::instance().get<IConnectivity>();
    const QList<ConnectivityResult> kinds = co_await service->checkConnectivity();
    Logger()
        .level(Level::trace)
        .log(QStringLiteral("Internet connectivity: ")
            + formatList(kinds, [](ConnectivityResult kind) { return textForm(kind); }));
    // An empty list counts as connected, because only an explicit none entry makes this false.
    co_return !kinds.contains(ConnectivityResult::none);
}

QCoro::Task<void> Util::killApp()
{
    UsageTracker::instance().report(UsageEvent::AppExit);
    Logger().level(Level::info).log(QStringLiteral("Exit called from: ") + currentStackText(0));
    exitFromQueuedTask(0);
    co_return;
}

// Also skips the stored quit preparation, and calls the exit service directly instead of queueing
// it.
void Util::exitProcess(int exitCode)
{
    ServiceLocator::instance().get<IProcessExit>()->exit(exitCode);
}

// Has no suspension point, and a QCoro task starts eagerly, so a plain call without co_await runs
// the whole body.
QCoro::Task<void> Util::shutDown()
{
    Logger().level(Level::info).log(QStringLiteral("User forced shut down app"));
    exitFromQueuedTask(0);
    co_return;
}

QCoro::Task<void> Util::deleteDatabase()
{
    // Closed first: an open connection would keep writing into the WAL file.
    ServiceLocator& locator = ServiceLocator::instance();
    if (locator.isRegistered<Db>()) {
        locator.get<Db>()->close();
    }
    const QString path = GlobalData::instance().filePaths.databasePath;
    // An empty path deletes nothing, yet the shutdown below still follows.
    if (!path.isEmpty()) {
        removeIfPresent(path);
        removeIfPresent(path + QStringLiteral("-wal"));
        removeIfPresent(path + QStringLiteral("-shm"));
    }
    // Not awaited: shutDown only queues the exit.
    shutDown();
    co_return;
}

// The order matters: were lone CRs replaced first, each CR LF would become two line breaks.
// "a\r\nb\rc" turns into "a\nb\nc" and then "a\r\nb\r\nc"; text already in CR LF comes out
// unchanged, and a last line without an ending gets none.
QString Util::toWindowsEOL(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    result.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return result;
}

QCoro::Task<void> Util::convertToWindowsEOL(const QString& sourcePath, const QString& targetPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        throw SRException(
            QStringLiteral("Cannot open ") + sourcePath + QStringLiteral(": ") + source.errorString());
    }
    // The whole file is held in memory, and bytes that are not valid UTF-8 become U+FFFD in the
    // target.
    const QString text = QString::fromUtf8(source.readAll());
    source.close();
    // Written whole or not at all: the CSV reader must never see half a file.
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly)) {
        throw SRException(
            QStringLiteral("Cannot write ") + targetPath + QStringLiteral(": ") + target.errorString());
    }
    // The result is not checked here because QSaveFile remembers a write error and then makes
    // commit() fail, leaving an existing target as it was.
    target.write(toWindowsEOL(text).toUtf8());
    if (!target.commit()) {
        throw SRException(
            QStringLiteral("Cannot write ") + targetPath + QStringLiteral(": ") + target.errorString());
    }
    co_return;
}

QCoro::Task<void> Util::delayOneEventLoopIteration()
{
    // Even a zero wait goes through a timer, so the awaiter resumes only if an event loop is
    // running.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// The length stays visible: "abcd" becomes "a**d", "ab" becomes "**" and an empty text stays
// empty.
QString Util::obfuscatePassword(const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    const qsizetype count = characters.size();
    if (count < 3) {
        return QString(count, QLatin1Char('*'));
    }
    const char32_t first = characters.first();
    const char32_t last = characters.last();
    return QString::fromUcs4(&first, 1) + QString(count - 2, QLatin1Char('*')) + QString::fromUcs4(&last, 1);
}

// Without a point lastIndexOf gives -1, so mid(0) returns the whole text; "Level.info" gives
// "info", and a trailing point gives an empty text.
QString Util::afterLastPoint(const QString& text)
{
    return text.mid(text.lastIndexOf(QLatin1Char('.')) + 1);
}

// Replaces the earlier preparation, and an empty one clears it. An exit already queued keeps the
// copy it took.
void setQuitPreparation(QuitPreparation preparation)
{
    QuitPreparationSlot& slot = quitPreparationSlot();
    std::lock_guard lock(slot.mutex);
    slot.preparation = std::move(preparation);
}

QString Util::buildCertificateHost()
{
    return QStringLiteral(SONORELL_CERTIFICATE_HOST);
}

// The host is taken by value so that the coroutine frame keeps it alive across the awaits.
QCoro::Task<void> Util::tryHttpCertificateFix(QString host)
{
    if (host.isEmpty()) {
        Logger().info(LogModule::startup,
            QStringLiteral("No certificate host configured, no certificate request made"));
        co_return;
    }
    std::exception_ptr failure;
    try {
        // Inside the try, so that an error of the connectivity service also ends as a warning.
        // Being offline skips the request without a log line.
        const bool online = co_await hasInternetConnection();
        if (online) {
            co_await systemHttpsGet(
                QUrl(QStringLiteral("https://") + host + QLatin1Char('/')), kCertificateFixTimeout);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Every start without a working network fails here, so an error report with its stack
        // (and its upload) would fill each log with noise: one warning line tells enough.
        Logger().warning(LogModule::startup,
            QStringLiteral("The HTTP certificate request failed: ") + errorText(failure).simplified());
    }
}

// Entries follow the map's own iteration order. The last one ends in a line break too, and an
// empty map gives an empty text.
QString Util::formatMapAsText(const OrderedTextMap& map)
{
    QString text;
    for (const auto& [key, value] : map) {
        text += QStringLiteral("   * ") + key + QStringLiteral(" : ") + textForm(value) + QLatin1Char('\n');
    }
    return text;
}

} // namespace sonorell
