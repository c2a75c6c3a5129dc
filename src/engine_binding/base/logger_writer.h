#pragma once

#include "engine_binding/base/i_writer.h"
#include "utils/logger/logger.h"

namespace sonorell {

// The program's logger as a text sink: each text becomes one engine line, and a leading level
// number before "§§§§" selects the line's level.
class LoggerWriter : public IWriter {
public:
    void write(const QString& text) override { Logger().write(text); }
};

} // namespace sonorell
