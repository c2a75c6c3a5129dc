/*
 * Converts the line to UTF-8, adds a newline and flushes, so it shows at once.
 */
#include "engine_binding/base/kesa_console.h"

#include <cstdio>

namespace sonorell {

void kesaConsolePrint(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace sonorell
