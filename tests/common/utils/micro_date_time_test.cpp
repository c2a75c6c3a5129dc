/*
 * Checks reading and writing of ISO 8601 times with microsecond precision, including the forms
 * that are refused and instants before 1970. Expected instants are computed through QDateTime and
 * scaled from milliseconds to microseconds, so parsing is compared with an independent
 * calculation.
 */
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/micro_date_time.h"

#include <gtest/gtest.h>

using namespace sonorell;

TEST(MicroDateTime, ParsesIso8601AndWritesItBackWithMicroseconds)
{
    const qint64 instant = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC).toMSecsSinceEpoch() * 1000;
    // Text without a zone means local time, so this value depends on the machine's zone and the
    // cases hold in whichever zone the test runs.
    const qint64 localInstant
        = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::LocalTime).toMSecsSinceEpoch() * 1000;
    // An offset is converted to UTC: 08:38:09.5+01:30 becomes 07:08:09.500Z. Digits past the sixth
    // are cut, not rounded, so ,0000019 gives 1 microsecond. Output has three decimals when the
    // microsecond part is zero, otherwise six.
    const struct {
        const char* input;
        qint64 microseconds;
        bool utc;
        const char* written;
    } cases[] = {
        { "2024-03-05T07:08:09.010011Z", instant + 10011, true, "2024-03-05T07:08:09.010011Z" },
        { "2024-03-05T07:08:09.010Z", instant + 10000, true, "2024-03-05T07:08:09.010Z" },
        { "2024-03-05T07:08:09Z", instant, true, "2024-03-05T07:08:09.000Z" },
        { "2024-03-05T08:38:09.5+01:30", instant + 500000, true, "2024-03-05T07:08:09.500Z" },
        { "20240305T070809,0000019z", instant + 1, true, "2024-03-05T07:08:09.000001Z" },
        { "2024-03-05 07:08:09.010011", localInstant + 10011, false, "2024-03-05T07:08:09.010011" },
        { "2024-03-05T07:08:09.000", localInstant, false, "2024-03-05T07:08:09.000" },
    };
    for (const auto& c : cases) {
        const auto parsed = MicroDateTime::tryParse(QString::fromLatin1(c.input));
        ASSERT_TRUE(parsed.has_value()) << c.input;
        EXPECT_EQ(parsed->microsecondsSinceEpoch(), c.microseconds) << c.input;
        EXPECT_EQ(parsed->isUtc(), c.utc) << c.input;
        EXPECT_EQ(parsed->toIso8601String(), QString::fromLatin1(c.written)) << c.input;
    }
}

TEST(MicroDateTime, RefusesWhatIsNoDateAndTime)
{
    // Covers month 13, 30 February, hour 25, a 24-hour offset, a point without digits and trailing
    // text.
    for (const char* input : { "", "yesterday", "2024-13-01T00:00:00", "2024-02-30", "2024-03-05T25:00:00",
             "2024-03-05T07:08:09+24:00", "2024-03-05T07:08:09.Z", "2024-03-05T07:08:09Zx" }) {
        EXPECT_FALSE(MicroDateTime::tryParse(QString::fromLatin1(input)).has_value()) << input;
    }
    EXPECT_THROW(MicroDateTime::parse(QStringLiteral("yesterday")), FormatException);
}

TEST(MicroDateTime, TimesBeforeTheEpochKeepTheirMicroseconds)
{
    const MicroDateTime time = MicroDateTime::fromMicrosecondsSinceEpoch(-1, true);
    // Division must round down: -1 is millisecond -1 plus 999 microseconds, not 0 minus 1.
    EXPECT_EQ(time.microsecond(), 999);
    EXPECT_EQ(time.toIso8601String(), QStringLiteral("1969-12-31T23:59:59.999999Z"));
    EXPECT_EQ(MicroDateTime::parse(time.toIso8601String()), time);
}
