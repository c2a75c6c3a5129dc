/*
 * Keeps a point in time as microseconds since the epoch, with a flag that says whether it is shown
 * in UTC or local time. QDateTime resolves only milliseconds, so the finer rest travels beside it:
 * parsing adds the fraction to Qt's milliseconds, and toDateTime and microsecond split the count
 * again. Both use the same floor division, so their two results always add up to the stored count.
 */
#include "common/utils/micro_date_time.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/text_forms.h"

#include <QRegularExpression>

#include <chrono>

namespace sonorell {

namespace {

// Floor division, so that times before the epoch land on the right millisecond.
qint64 floorMilliseconds(qint64 microseconds)
{
    // C++ division truncates towards zero: -1500 gives -1 with remainder -500, so one more is
    // taken off to reach -2.
    qint64 milliseconds = microseconds / 1000;
    if (microseconds % 1000 < 0) {
        --milliseconds;
    }
    return milliseconds;
}

const QRegularExpression& isoPattern()
{
    // Groups 1 to 3 hold the date, 4 to 7 the time and its fraction, 8 the whole zone, 9 to 11 the
    // offset's sign, hours and minutes. A "Z" fills group 8 but not 9, which tryParse uses to tell
    // the cases apart.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))" // date
                       R"((?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)" // time
                       R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)")); // zone
    return pattern;
}

// The first six fraction digits as microseconds; "5" is 500000.
qint64 fractionMicroseconds(const QString& digits)
{
    qint64 result = 0;
    // Further digits are cut off, not rounded: "1234567" gives 123456.
    for (int i = 0; i < 6; ++i) {
        result = result * 10 + (i < digits.size() ? digits.at(i).digitValue() : 0);
    }
    return result;
}

} // namespace

MicroDateTime MicroDateTime::fromMicrosecondsSinceEpoch(qint64 microseconds, bool utc)
{
    return MicroDateTime(microseconds, utc);
}

// The second argument is the rest below the millisecond. A time with a fixed offset or another
// zone is marked UTC: the instant is kept, its offset is not.
MicroDateTime MicroDateTime::fromDateTime(const QDateTime& time, int microsecond)
{
    return MicroDateTime(time.toMSecsSinceEpoch() * 1000 + microsecond, time.timeSpec() != Qt::LocalTime);
}

MicroDateTime MicroDateTime::now()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return MicroDateTime(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count(), false);
}

std::optional<MicroDateTime> MicroDateTime::tryParse(const QString& text)
{
    const QRegularExpressionMatch match = isoPattern().match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // A group that did not take part counts as 0, so a date alone means midnight.
    const auto number
        = [&](int group) { return match.captured(group).isEmpty() ? 0 : match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime clock(number(4), number(5), number(6));
    // The pattern checks only digit counts; a date such as 2023-02-30 or an hour of 24 is refused
    // here.
    if (!date.isValid() || !clock.isValid()) {
        return std::nullopt;
    }
    const qint64 fraction = fractionMicroseconds(match.captured(7));
    if (match.captured(8).isEmpty()) {
        const QDateTime local(date, clock, Qt::LocalTime);
        if (!local.isValid()) {
            return std::nullopt;
        }
        return MicroDateTime(local.toMSecsSinceEpoch() * 1000 + fraction, false);
    }
    qint64 offsetMinutes = 0;
    if (!match.captured(9).isEmpty()) {
        const int hours = number(10);
        const int minutes = number(11);
        // The pattern lets through any two digits, so the offset needs its own range check.
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        offsetMinutes = (hours * 60 + minutes) * (match.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    // Local time minus offset gives UTC: 12:00+02:00 has 120 offset minutes and becomes 10:00.
    const qint64 milliseconds
        = QDateTime(date, clock, Qt::UTC).toMSecsSinceEpoch() - offsetMinutes * 60 * 1000;
    return MicroDateTime(milliseconds * 1000 + fraction, true);
}

MicroDateTime MicroDateTime::parse(const QString& text)
{
    const auto parsed = tryParse(text);
    if (!parsed) {
        // The reader that called this shows the whole object in its error data.
        throw FormatException(QStringLiteral("Invalid date format"));
    }
    return *parsed;
}

QDateTime MicroDateTime::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(floorMilliseconds(m_microseconds), m_utc ? Qt::UTC : Qt::LocalTime);
}

int MicroDateTime::microsecond() const
{
    // Lies between 0 and 999 before the epoch too: a count of -1 is millisecond -1 plus 999.
    return static_cast<int>(m_microseconds - floorMilliseconds(m_microseconds) * 1000);
}

QString MicroDateTime::toIso8601String() const
{
    return formatIso8601FromMicroseconds(m_microseconds, m_utc);
}

} // namespace sonorell
