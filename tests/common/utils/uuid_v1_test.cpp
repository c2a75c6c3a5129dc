/*
 * Checks version 1 UUIDs from two sides: the fields of a single UUID built from a fixed clock and
 * a fixed random value, and the uniqueness of many UUIDs made while the clock stands still or has
 * gone back.
 */
#include "common/utils/uuid_v1.h"

#include <QSet>

#include <gtest/gtest.h>

namespace sonorell {
namespace {

TEST(UuidV1, CarriesVersionVariantAndTheClockTime)
{
    const qint64 now = 1709622489010011LL;
    UuidV1Generator generator([&] { return now; }, [] { return quint64(0x123456789abcdefULL); });
    const QUuid uuid = generator.generate();
    EXPECT_EQ(uuid.version(), QUuid::Time);
    EXPECT_EQ(uuid.variant(), QUuid::DCE);
    EXPECT_EQ(UuidV1Generator::timestampOf(uuid), UuidV1Generator::ticksFromUnixMicroseconds(now));
    // A random node with the multicast bit, never a hardware address.
    EXPECT_EQ(uuid.data4[2] & 0x01, 0x01);
    // Eight digits, a hyphen, four digits and a hyphen come first, so index 14 is the version
    // digit.
    EXPECT_EQ(uuid.toString(QUuid::WithoutBraces).at(14), QLatin1Char('1'));
}

TEST(UuidV1, StaysUniqueWhenTheClockStandsStillOrStepsBack)
{
    qint64 now = 1'000'000;
    UuidV1Generator generator([&] { return now; });
    QSet<QUuid> seen;
    for (int i = 0; i < 50; ++i) {
        seen.insert(generator.generate());
    }
    // The clock falls from 1000000 to 999990. Both runs share one set, so a repeat across them
    // would also lower the count.
    now -= 10;
    for (int i = 0; i < 50; ++i) {
        seen.insert(generator.generate());
    }
    EXPECT_EQ(seen.size(), 100);

    QSet<QUuid> shared;
    for (int i = 0; i < 1000; ++i) {
        shared.insert(createUuidV1());
    }
    EXPECT_EQ(shared.size(), 1000);
}

} // namespace
} // namespace sonorell
