#pragma once

#include <QUuid>

#include <functional>
#include <mutex>

namespace sonorell {

// Version 1 (time-based) UUIDs, which QUuid cannot create. The node is random with the
// multicast bit set, so no hardware address leaks into identifiers. Ids stay unique when the
// clock stands still (the 100 ns ticks count on) and when it steps back (the clock sequence
// changes).
class UuidV1Generator {
public:
    // Microseconds since the Unix epoch.
    using Clock = std::function<qint64()>;
    using Random = std::function<quint64()>;

    explicit UuidV1Generator(Clock clock = {}, Random random = {});

    QUuid generate();

    // 100 ns intervals since 1582-10-15, the epoch of version 1 UUIDs.
    static quint64 timestampOf(const QUuid& uuid);
    static quint64 ticksFromUnixMicroseconds(qint64 microseconds);

private:
    std::mutex m_mutex;
    Clock m_clock;
    Random m_random;
    quint64 m_lastTicks = 0;
    qint64 m_lastClock = 0;
    bool m_started = false;
    quint16 m_clockSequence = 0;
    uchar m_node[6] = {};
};

// A version 1 UUID from the process-wide generator.
QUuid createUuidV1();
// The same as lower-case text without braces, the form every stored id takes.
QString createUuidV1Text();

} // namespace sonorell
