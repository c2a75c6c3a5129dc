#pragma once

#include <QString>

namespace sonorell {

// A sink for text, such as the engine's trace output.
class IWriter {
public:
    virtual ~IWriter() = default;
    virtual void write(const QString& text) = 0;
};

} // namespace sonorell
