/*
 * Builds a WAV file in one pass: both sizes are worked out first, so the header never needs a
 * second visit.
 */
#include "support/audio_files.h"

#include <QDataStream>
#include <QFile>

#include <cmath>
#include <numbers>

namespace sonorell::tests {

bool writeToneWav(const QString& path, int milliseconds)
{
    constexpr quint32 kRate = 8000;
    const quint32 samples = kRate * static_cast<quint32>(milliseconds) / 1000;
    const quint32 dataBytes = samples * 2;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 more header bytes plus the samples. For
    // 500 ms that is 4000 samples, 8000 data bytes and 8036 here.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << kRate << quint32(kRate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (quint32 i = 0; i < samples; ++i) {
        out << qint16(1000 * std::sin(2 * std::numbers::pi * 440.0 * i / kRate));
    }
    return out.status() == QDataStream::Ok;
}

} // namespace sonorell::tests
