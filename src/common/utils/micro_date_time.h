#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace sonorell {

// A point in time with microseconds, in UTC or in local time. QDateTime stops at milliseconds,
// and stored scene times must come back with the digits they were written with.
class MicroDateTime {
public:
    // The epoch, in UTC.
    MicroDateTime() = default;

    static MicroDateTime fromMicrosecondsSinceEpoch(qint64 microseconds, bool utc = false);
    // A UTC or offset QDateTime is taken as UTC, any other as local time.
    static MicroDateTime fromDateTime(const QDateTime& time, int microsecond = 0);
    // The current local time, from std::chrono.
    static MicroDateTime now();

    // ISO 8601: a date (yyyy-MM-dd or yyyyMMdd, the year with up to six digits and a sign), then
    // optionally "T" or a blank and hh[:mm[:ss[.f]]], then optionally "Z" or an offset ±hh[:mm].
    // Fraction digits past the sixth are dropped. A text with a zone gives a UTC time, one
    // without gives local time. None for anything else, impossible dates included.
    static std::optional<MicroDateTime> tryParse(const QString& text);
    // As tryParse; a text it refuses raises FormatException "Invalid date format".
    static MicroDateTime parse(const QString& text);

    qint64 microsecondsSinceEpoch() const { return m_microseconds; }
    bool isUtc() const { return m_utc; }
    MicroDateTime toUtc() const { return fromMicrosecondsSinceEpoch(m_microseconds, true); }
    MicroDateTime toLocal() const { return fromMicrosecondsSinceEpoch(m_microseconds, false); }
    // The same time cut to milliseconds.
    QDateTime toDateTime() const;
    // The sub-millisecond part, 0..999.
    int microsecond() const;

    // ISO 8601 with milliseconds, three more digits when the microseconds are not zero, and "Z"
    // for a UTC time (formatIso8601).
    QString toIso8601String() const;

    friend bool operator==(const MicroDateTime&, const MicroDateTime&) = default;

private:
    MicroDateTime(qint64 microseconds, bool utc)
        : m_microseconds(microseconds)
        , m_utc(utc)
    {
    }

    qint64 m_microseconds = 0;
    bool m_utc = true;
};

} // namespace sonorell
