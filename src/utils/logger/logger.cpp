/*
 * Turns log calls from the whole process into time-stamped lines in one file, with a copy to the
 * debugger log for developers. The chained calls collect level, prefix and engine mark in one
 * shared state, which log() takes and resets for the next message. Until init has finished,
 * messages wait in a queue; the first log() afterwards writes them out ahead of its own. A message
 * then runs through writeOne, which splits off an engine level, emitRecord, which filters, and
 * lineWriter, which formats and stores it.
 */
#include "utils/logger/logger.h"

#include "common/data_providers/device_info/device_id_storage.h"
#include "common/utils/app_paths.h"
#include "common/utils/util.h"
#include "utils/contracts.h"

#include "build_config.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace sonorell {

namespace {


// A message logged before init finished, with its own copy of the level, prefix and mark, so later
// chains cannot change it.
struct PendingEntry {
    QString text;
    Level level;
    QString prefix;
    bool engine;
};

// The level, engine mark and prefix belong to the message being built and are reset after each
// one; the other fields outlive single messages.
struct LoggerState {
    QList<PendingEntry> pending;
    std::shared_ptr<IDeviceInfoProvider> deviceInfoProvider;
    Level currentLevel = Level::debug;
    bool engineMark = false;
    QString prefix;
    std::unique_ptr<QFile> sink;
    std::unique_ptr<KesaLoggerConfig> config;
    QString logPath;
    bool initialised = false;
    bool gateAll = false;
};

LoggerState& state()
{
    // Built on first use, so a log call made during static initialisation already finds it ready.
    static LoggerState instance;
    return instance;
}

// Since the level falls back to debug, a plain log() without a level is dropped by the gate unless
// gateAll is set.
void resetMessageParts(LoggerState& s)
{
    s.prefix.clear();
    s.currentLevel = Level::debug;
    s.engineMark = false;
}

void writeToDebuggerLog(const QString& line, Level level)
{
#ifdef Q_OS_WIN
    Q_UNUSED(level);
    OutputDebugStringW(reinterpret_cast<const wchar_t*>(line.utf16()));
#else
    // No debugger log on this platform: standard error is where an attached debugger looks.
    std::fprintf(stderr, "%d %s\n", static_cast<int>(level), line.toUtf8().constData());
#endif
}

void lineWriter(const QString& messageLine, Level level, bool engine)
{
    LoggerState& s = state();
    const auto now = std::chrono::system_clock::now();
    // One clock reading supplies both the milliseconds and the remaining microseconds, so the two
    // parts of the fraction always belong together.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    const QTime time = local.time();
    const QString line = Logger::formatLineTime(time.hour(), time.minute(), time.second(), time.msec(),
                                                static_cast<int>(micros % 1000))
        + (engine ? QStringLiteral(" E ") : QStringLiteral(" A ")) + levelLetter(level) + QStringLiteral(": ")
        + messageLine;
    // There is no sink when neither log location could be opened; the developer copy below still
    // works then.
    if (s.sink && s.sink->isOpen()) {
        s.sink->write((line + QLatin1Char('\n')).toUtf8());
        // Flushing after each line hands it to the system at once, so it is not lost in the buffer
        // if the process crashes.
        s.sink->flush();
    }
    if (Util::isDeveloper()) {
        writeToDebuggerLog(line, level);
    }
}

// Filter, stdout copy of warnings and errors, gate, line writer.
void emitRecord(const QString& messageLine, Level level, bool engine)
{
    LoggerState& s = state();
    // The filter sees prefix and text together and runs first, so a rejected warning is not
    // printed either.
    if (s.config && !s.config->hasToLog(messageLine)) {
        return;
    }
    if (level == Level::warning || level == Level::error) {
        Util::print(messageLine);
    }
    // Relies on the order of Level: without gateAll, verbose, debug and trace stop here, while
    // info and above go on.
    if (!s.gateAll && level < Level::info) {
        return;
    }
    lineWriter(messageLine, level, engine);
}

// Engine text may carry its own level before the separator: "4§§§§Voice lost" is emitted as a
// warning reading "Voice lost". Without a separator the whole text keeps the level passed in.
void writeOne(const QString& text, Level level, const QString& prefix, bool engine)
{
    if (!engine) {
        emitRecord(prefix + text, level, false);
        return;
    }
    static const QString kEngineLevelSeparator = QStringLiteral("§§§§");
    const qsizetype split = text.indexOf(kEngineLevelSeparator);
    if (split < 0) {
        emitRecord(prefix + text, level, true);
        return;
    }
    bool ok = false;
    // A failed toInt returns 0, which would read as verbose, so ok has to be checked along with
    // the range.
    const int index = text.left(split).trimmed().toInt(&ok);
    // The engine only sends 0 to 5; anything else keeps the level set before.
    const Level engineLevel = ok && index >= 0 && index <= 5 ? static_cast<Level>(index) : level;
    emitRecord(prefix + text.mid(split + kEngineLevelSeparator.size()), engineLevel, true);
}

bool openAppend(QFile& file, const QString& path)
{
    // Opening a file does not create its folder, so missing directories are made first; if that
    // fails, open reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

} // namespace

QCoro::Task<void> Logger::init(std::shared_ptr<IDeviceInfoProvider> deviceInfoProvider)
{
    LoggerState& s = state();
    // The config is set before the first suspension, so a second init is refused even while the
    // first is still waiting.
    if (s.config || s.initialised) {
        throw std::logic_error("Logger already initialised");
    }
    s.config = std::make_unique<KesaLoggerConfig>();
    co_await s.config->init();
    // Must be stored before setupWritePath, which asks the provider for the mark and model in the
    // file name.
    s.deviceInfoProvider = std::move(deviceInfoProvider);
    s.logPath = co_await Logger().setupWritePath();
    s.gateAll = Util::isDeveloper();
    // Set last, so that messages logged while init is suspended are queued instead of being
    // written before the sink exists.
    s.initialised = true;
}

void Logger::info(LogModule module, const LogMessage& message, const QString& prefix)
{
    writeModuleMessage(Level::info, module, message, prefix);
}

void Logger::warning(LogModule module, const LogMessage& message, const QString& prefix)
{
    writeModuleMessage(Level::warning, module, message, prefix);
}

void Logger::error(LogModule module, const LogMessage& message, const QString& prefix)
{
    writeModuleMessage(Level::error, module, message, prefix);
}

void Logger::trace(LogModule module, const LogMessage& message)
{
    writeModuleMessage(Level::trace, module, message, {});
}

// Builds "<tag> <prefix>: <text>", so the prefix "load" and the text "done" under the tag
// "[AliasService]" give "[AliasService] load: done". Prefixes collected by at() and when() come
// before the tag.
void Logger::writeModuleMessage(Level level, LogModule module, const LogMessage& message, const QString& prefix)
{
    Contracts::require(!message.isNull(), QStringLiteral("Message object is null"));
    if (message.isNull()) {
        return;
    }
    QString text = message.text();
    if (!prefix.isEmpty()) {
        text = prefix + QStringLiteral(": ") + text;
    }
    Contracts::assertThat(module != LogModule::unknown, QStringLiteral("Logger module unknown must not be used"));
    // Set right before log(), which uses the level up; it overrides a level chosen earlier in the
    // chain.
    state().currentLevel = level;
    log(asString(module) + QLatin1Char(' ') + text);
}

// Appends instead of replacing, so at("Mixer") followed by when("load") yields "[C:Mixer] [F:load]
// " in call order.
Logger& Logger::at(const QString& typeName)
{
    state().prefix += QStringLiteral("[C:") + typeName + QStringLiteral("] ");
    return *this;
}

Logger& Logger::when(const QString& text)
{
    state().prefix += QStringLiteral("[F:") + text + QStringLiteral("] ");
    return *this;
}

Logger& Logger::level(Level level)
{
    state().currentLevel = level;
    return *this;
}

void Logger::setLevel(Level level) { state().currentLevel = level; }

void Logger::log(const LogMessage& message)
{
    LoggerState& s = state();
    const QString text = message.isNull() ? QStringLiteral("null") : message.text();
    if (!s.initialised) {
        s.pending.append({text, s.currentLevel, s.prefix, s.engineMark});
        resetMessageParts(s);
        return;
    }
    // Take the message's parts first: writing the pending entries must not mix them up.
    const Level level = s.currentLevel;
    const QString prefix = s.prefix;
    const bool engine = s.engineMark;
    resetMessageParts(s);
    if (!s.pending.isEmpty()) {
        // The queue is emptied before writing starts, so a nested log() finds nothing pending and
        // no entry is written twice. The lines get the time of this writing.
        const QList<PendingEntry> pending = std::exchange(s.pending, {});
        for (const PendingEntry& entry : pending) {
            writeOne(entry.text, entry.level, entry.prefix, entry.engine);
        }
    }
    writeOne(text, level, prefix, engine);
}

void Logger::write(const QString& text)
{
    // Marks only this one message; log() clears the mark again.
    state().engineMark = true;
    log(text);
}

// The frame number is fixed, so this function and its two callers must not be inlined; an extra
// wrapper between them would also shift it.
__attribute__((noinline)) QString Logger::functionLocation()
{
    // Frame 0 is getCurrentStackAsMap, 1 this function, 2 logFunctionEntered/Leaving, 3 their caller.
    const QMap<int, QString> frames = Util::getCurrentStackAsMap();
    if (!frames.contains(3)) {
        return QStringLiteral("(not available)");
    }
    return frames.value(3).trimmed().mid(8);
}

__attribute__((noinline)) void Logger::logFunctionEntered(Level level, const QString& additionalText)
{
    // Leaves before the stack is read, so other users do not pay for the walk.
    if (!Util::isDeveloper()) {
        return;
    }
    QString text = QStringLiteral("Function entered: ") + functionLocation();
    if (!additionalText.isEmpty()) {
        text += QStringLiteral(", ") + additionalText;
    }
    state().currentLevel = level;
    log(text);
}

__attribute__((noinline)) void Logger::logFunctionLeaving(Level level)
{
    if (!Util::isDeveloper()) {
        return;
    }
    const QString text = QStringLiteral("Function leaving: ") + functionLocation();
    state().currentLevel = level;
    log(text);
}

QCoro::Task<QString> Logger::getLogFolder()
{
    const QString documents = co_await getApplicationDocumentsDirectory();
    co_return QDir(documents).filePath(QStringLiteral("logs"));
}

// Opens the log file in the documents folder or, failing that, under the temporary directory, and
// returns the path tried last.
QCoro::Task<QString> Logger::setupWritePath()
{
    LoggerState& s = state();
    const QString folder = co_await getLogFolder();
    QString mark;
    QString model;
    // Without a provider both parts stay empty and the file name contains "_-_" after the version.
    if (s.deviceInfoProvider) {
        mark = co_await s.deviceInfoProvider->deviceMark();
        model = co_await s.deviceInfoProvider->deviceModel();
    }
    const QString fileName = logFileName(QStringLiteral(SONORELL_APP_VERSION), mark, model,
                                         DeviceIdStorage::deviceId(), QDateTime::currentDateTime());
    auto sink = std::make_unique<QFile>();
    QString path = QDir(folder).filePath(fileName);
    if (!openAppend(*sink, path)) {
        path = QDir(QDir::tempPath() + QStringLiteral("/sonorell_test_logs")).filePath(fileName);
        if (!openAppend(*sink, path)) {
            // An empty sink tells lineWriter to skip the file; logging itself goes on without an
            // error.
            sink.reset();
        }
    }
    s.sink = std::move(sink);
    co_return path;
}

QString Logger::logPath() { return state().logPath; }

// The state keeps ownership; the pointer is null until init has begun and dangles after
// resetForTesting.
const KesaLoggerConfig* Logger::config() { return state().config.get(); }

bool Logger::isInitialised() { return state().initialised; }

QString Logger::formatLineTime(int hour, int minute, int second, int millisecond, int microsecond)
{
    // Milliseconds and microseconds merge into one six-digit fraction: 9, 5, 7, 12 and 34 give 12
    // * 1000 + 34 = 12034 and thus "09:05:07.012034".
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'))
        .arg(millisecond * 1000 + microsecond, 6, 10, QLatin1Char('0'));
}

QString Logger::logFileName(const QString& version, const QString& deviceMark, const QString& deviceModel,
                            const std::optional<QString>& deviceId, const QDateTime& startTime)
{
    // Only the first four characters of the device id are used, and a missing id leaves that part
    // empty.
    return QStringLiteral("SR_log_") + version + QLatin1Char('_') + deviceMark + QLatin1Char('-') + deviceModel
        + QLatin1Char('_') + deviceId.value_or(QString()).left(4) + QLatin1Char('_')
        + startTime.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".log");
}

void Logger::resetForTesting()
{
    LoggerState& s = state();
    s.pending.clear();
    s.deviceInfoProvider.reset();
    resetMessageParts(s);
    s.sink.reset();
    // Both config and initialised must be cleared, because init refuses to run if either is set.
    s.config.reset();
    s.logPath.clear();
    s.initialised = false;
    s.gateAll = false;
}

} // namespace sonorell
