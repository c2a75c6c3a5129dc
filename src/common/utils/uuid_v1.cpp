/*
 * Builds version 1 UUIDs from a microsecond clock, a 14-bit clock sequence and a 48-bit random
 * node. The constructor draws sequence and node once; generate() then reads the clock under a
 * mutex, corrects the tick count against the previous call and packs the fields. Uniqueness rests
 * on that remembered state, so createUuidV1 shares one generator across the process.
 */
#include "common/utils/uuid_v1.h"

#include <QRandomGenerator>

#include <chrono>

namespace sonorell {

namespace {

// 100 ns ticks between 1582-10-15 and 1970-01-01.
constexpr quint64 kGregorianOffset = 0x01B21DD213814000ULL;

qint64 systemMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

quint64 systemRandom() { return QRandomGenerator::system()->generate64(); }

} // namespace

UuidV1Generator::UuidV1Generator(Clock clock, Random random)
    : m_clock(clock ? std::move(clock) : Clock(systemMicroseconds)),
      m_random(random ? std::move(random) : Random(systemRandom))
{
    // One draw feeds both parts without overlap: bits 0 to 13 the sequence, bits 16 to 63 the
    // node.
    const quint64 bits = m_random();
    m_clockSequence = static_cast<quint16>(bits & 0x3FFF);
    for (int i = 0; i < 6; ++i) {
        m_node[i] = static_cast<uchar>(bits >> (16 + 8 * i));
    }
    m_node[0] |= 0x01;
}

quint64 UuidV1Generator::ticksFromUnixMicroseconds(qint64 microseconds)
{
    // A microsecond holds ten ticks, so 1 gives the offset plus 10.
    return static_cast<quint64>(microseconds) * 10 + kGregorianOffset;
}

quint64 UuidV1Generator::timestampOf(const QUuid& uuid)
{
    // Reverses the packing in generate(); the mask strips the version digit, so 0x1ABC contributes
    // 0xABC.
    return (static_cast<quint64>(uuid.data3 & 0x0FFF) << 48) | (static_cast<quint64>(uuid.data2) << 32) | uuid.data1;
}

QUuid UuidV1Generator::generate()
{
    std::lock_guard lock(m_mutex);
    const qint64 now = m_clock();
    quint64 ticks = ticksFromUnixMicroseconds(now);
    // Compares raw clock readings, as ticks may run ahead of the clock. Fifteen ids at 5 µs use
    // ticks +50 to +64; at 6 µs the +60 is raised to +65 and not taken for a step back.
    if (m_started && now < m_lastClock) {
        // The clock stepped back: a new sequence keeps the ids apart from those already made.
        m_clockSequence = static_cast<quint16>((m_clockSequence + 1) & 0x3FFF);
    } else if (m_started && ticks <= m_lastTicks) {
        ticks = m_lastTicks + 1;
    }
    m_started = true;
    m_lastClock = now;
    m_lastTicks = ticks;

    const auto timeLow = static_cast<uint>(ticks & 0xFFFFFFFFULL);
    const auto timeMid = static_cast<ushort>((ticks >> 32) & 0xFFFF);
    const auto timeHighAndVersion = static_cast<ushort>(((ticks >> 48) & 0x0FFF) | 0x1000);
    // The top bits 10 mark the standard variant: sequence 0x1234 gives the bytes 0x92 and 0x34.
    const auto clockHigh = static_cast<uchar>(((m_clockSequence >> 8) & 0x3F) | 0x80);
    const auto clockLow = static_cast<uchar>(m_clockSequence & 0xFF);
    return QUuid(timeLow, timeMid, timeHighAndVersion, clockHigh, clockLow, m_node[0], m_node[1], m_node[2],
                 m_node[3], m_node[4], m_node[5]);
}

QUuid createUuidV1()
{
    static UuidV1Generator generator;
    return generator.generate();
}

QString createUuidV1Text() { return createUuidV1().toString(QUuid::WithoutBraces).toLower(); }

} // namespace sonorell
