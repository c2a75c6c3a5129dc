/*
 * Builds a running text log in which each line begins with the time elapsed since start(). start()
 * empties the text, restarts the stopwatch and writes the first line; updateSync() appends a line,
 * and update() does the same before it awaits the next turn. All of them change the text through
 * setText(), which emits textChanged only on a real change.
 */
#include "common/services/download/dev_content_update_info.h"

#include "utils/bloc/next_turn.h"

#include <QDateTime>

#include <algorithm>

namespace sonorell {

DevContentUpdateInfo::DevContentUpdateInfo(std::shared_ptr<const IClock> clock)
    : m_clock(std::move(clock))
{
}

void DevContentUpdateInfo::start()
{
    clear();
    // Set before the first line is written, which would otherwise show the time of the previous
    // run.
    m_stopwatchStart = m_clock->now();
    m_startTime = QDateTime::fromMSecsSinceEpoch(m_clock->now().count())
                      .toLocalTime()
                      .toString(QStringLiteral("HH:mm:ss"));
    updateSync(QStringLiteral("Start time ") + m_startTime);
}

void DevContentUpdateInfo::updateSync(const QString& text)
{
    const QString line = formatElapsed(elapsed()) + QStringLiteral(" : ") + text;
    setText(m_text.isEmpty() ? line : m_text + QLatin1Char('\n') + line);
}

QCoro::Task<void> DevContentUpdateInfo::update(QString text)
{
    updateSync(text);
    co_await nextTurn();
}

void DevContentUpdateInfo::clear()
{
    setText(QString());
}

QString DevContentUpdateInfo::formatElapsed(std::chrono::milliseconds elapsed)
{
    // 1234 ms gives "01,234". Minutes are not split off, so 75000 ms gives "75,000".
    const qint64 milliseconds = elapsed.count();
    return QStringLiteral("%1,%2")
        .arg(milliseconds / 1000, 2, 10, QLatin1Char('0'))
        .arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

std::chrono::milliseconds DevContentUpdateInfo::elapsed() const
{
    if (!m_stopwatchStart) {
        return std::chrono::milliseconds(0);
    }
    // A clock set back shows as zero rather than as a negative time.
    return std::max(m_clock->now() - *m_stopwatchStart, std::chrono::milliseconds(0));
}

void DevContentUpdateInfo::setText(QString text)
{
    if (text == m_text) {
        return;
    }
    m_text = std::move(text);
    Q_EMIT textChanged();
}

} // namespace sonorell
