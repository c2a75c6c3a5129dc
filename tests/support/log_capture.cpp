/*
 * Points the process-wide logger and the app directories at a temporary folder for the life of one
 * capture, then reads the log file back for the test to check. fileLines() strips the time of day
 * and rejoins multi-line messages, lines() leaves out the remembered switch lines, and messages()
 * cuts the marker and level off what remains.
 */
#include "support/log_capture.h"

#include "common/utils/app_paths.h"
#include "utils/logger/logger.h"
#include "common/utils/task_utils.h"

#include <QCoreApplication>
#include <QFile>

#include <qcoro/qcorotask.h>

namespace sonorell::tests {

void drainEvents()
{
    // A handled event may post another, so one pass is not enough; the fixed number of rounds
    // still ends when something keeps posting.
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

LogCapture::LogCapture(bool developerMode)
    : m_developer(developerMode)
{
    Logger::resetForTesting();
    const QString path = m_dir.path();
    // The lambdas hold their own copy of the path, so they do not depend on this object.
    setAppDirectorySource({ [path] { return path + QStringLiteral("/support"); }, [path] { return path; },
        [path] { return path + QStringLiteral("/cache"); } });
}

LogCapture::~LogCapture()
{
    Logger::resetForTesting();
    setAppDirectorySource({});
}

void LogCapture::init(std::shared_ptr<IDeviceInfoProvider> provider)
{
    waitForTask(Logger::init(std::move(provider)));
}

void LogCapture::setDeveloperMode(bool on)
{
    m_developer = on;
    const QStringList written = fileLines();
    // Remembers the index only if the switch really wrote its line last: with five lines in the
    // file, index 4 is left out.
    if (!written.isEmpty()
        && written.last().endsWith(QStringLiteral("DevMenu-enabled changed to : ")
            + (on ? QStringLiteral("true") : QStringLiteral("false")))) {
        m_switchLines.insert(written.size() - 1);
    }
}

QStringList LogCapture::lines() const
{
    QStringList result;
    const QStringList written = fileLines();
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (!m_switchLines.contains(i)) {
            result << written.at(i);
        }
    }
    return result;
}

QStringList LogCapture::fileLines() const
{
    QFile file(Logger::logPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList result;
    // Each line starts with "HH:MM:SS.uuuuuu "; multi-line messages continue without it.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // "12:34:56.789012 " is 16 characters, with a colon at index 2 and the dot at 8.
        if (line.size() > 16 && line.at(2) == QLatin1Char(':') && line.at(8) == QLatin1Char('.')) {
            result << line.mid(16);
        } else if (!result.isEmpty()) {
            result.last() += QLatin1Char('\n') + line;
        }
    }
    return result;
}

QStringList LogCapture::messages() const
{
    QStringList result;
    for (const QString& line : lines()) {
        result << line.mid(5); // "A I: "
    }
    return result;
}

} // namespace sonorell::tests
