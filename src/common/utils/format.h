#pragma once

#include <QString>

namespace sonorell {

// "1.50 KB": two decimals, a space and the binary unit (B, KB, MB ... YB); "0 B" below one byte.
QString formatBytes(qint64 bytes);

} // namespace sonorell
