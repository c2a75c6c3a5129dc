/*
 * Checks the memory layout of what a native scope hands to C calls: page records, packed UUIDs,
 * floats and strings. Each test reads the raw pointers back while the scope is still alive. Empty
 * or absent lists must come out as null pointers.
 */
#include "engine_binding/native/kesa_native_scope.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sonorell::testing {
namespace {

TEST(KesaNativeScope, PageLocationsAreOneArrayOf24ByteRecords)
{
    KesaNativeScope scope;
    const QList<KesaNativePageLocation> locations = {
        {QStringLiteral("a/Wald.kesamodel"), QUuid(QStringLiteral("00112233-4455-6677-8899-aabbccddeeff"))},
        {QStringLiteral("b/Höhle.kesamodel"), QUuid::createUuid()},
        {QStringLiteral("c.kesamodel"), QUuid::createUuid()},
    };
    // Read as bytes, so the offsets are checked independently of any struct declaration.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(scope.pageLocations(locations));
    for (int i = 0; i < 3; ++i) {
        const char* path = nullptr;
        // Each record is an 8-byte path pointer followed by the 16 UUID bytes, so record 1 starts
        // at 24 and its UUID at 32.
        std::memcpy(&path, bytes + 24 * i, sizeof path);
        EXPECT_EQ(QString::fromUtf8(path), locations[i].path);
        EXPECT_EQ(kesaDecodeUuid(bytes + 24 * i + 8), locations[i].uuid);
    }
    // Canonical byte order: the first byte holds the first two hex digits.
    EXPECT_EQ(bytes[8], 0x00);
    EXPECT_EQ(bytes[9], 0x11);
    // Byte 23 is the last one of record 0: 8 + 16 - 1.
    EXPECT_EQ(bytes[23], 0xff);
    EXPECT_EQ(scope.pageLocations({}), nullptr);
}

TEST(KesaNativeScope, UuidArraysAndFloatsFollowListOrder)
{
    KesaNativeScope scope;
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    const std::uint8_t* uuids = scope.uuids({first, second});
    EXPECT_EQ(kesaDecodeUuid(uuids), first);
    // UUIDs are packed without gaps, 16 bytes each.
    EXPECT_EQ(kesaDecodeUuid(uuids + 16), second);
    EXPECT_EQ(scope.uuids({}), nullptr);

    const auto volumes = scope.floats(QList<double>{0.5, 1.0});
    ASSERT_EQ(volumes.count, 2);
    // Both inputs are exact in 32 bits, so narrowing from double loses nothing.
    EXPECT_EQ(volumes.data[0], 0.5f);
    EXPECT_EQ(volumes.data[1], 1.0f);
    EXPECT_EQ(scope.floats(std::nullopt).data, nullptr);
    EXPECT_EQ(scope.floats(std::nullopt).count, 0);
    EXPECT_EQ(scope.floats(QList<double>{}).data, nullptr);

    EXPECT_STREQ(scope.utf8(QStringLiteral("Klänge")), "Kl\xC3\xA4nge");
    // A cell is room for a single value, filled with the given one.
    EXPECT_EQ(*scope.cell<std::int32_t>(7), 7);
}

} // namespace
} // namespace sonorell::testing
