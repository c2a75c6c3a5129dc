#pragma once

#include <QString>

namespace sonorell::tests {

// Writes a mono 16-bit PCM WAV file with a quiet tone of `milliseconds`; false when it fails.
bool writeToneWav(const QString& path, int milliseconds);

} // namespace sonorell::tests
