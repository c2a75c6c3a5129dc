#pragma once

#include "common/utils/text_forms.h"

#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// What the operating system tells about the machine.
struct PlatformDeviceInfo {
    // Every fact as a key-value list, "computerName" and "deviceId" among them.
    OrderedTextMap data;
    QString computerName;
    // Enclosed in braces, as the platform gives it: "{8D9F...}".
    QString deviceId;
};

class IDeviceInfoReader {
public:
    virtual ~IDeviceInfoReader() = default;

    virtual QCoro::Task<PlatformDeviceInfo> read() = 0;
    // Byte counts; 0 when the platform does not tell.
    virtual qint64 totalPhysicalMemory() const = 0;
    virtual qint64 freePhysicalMemory() const = 0;
};

// The reader of the platform the program was built for.
std::shared_ptr<IDeviceInfoReader> makePlatformDeviceInfoReader();

} // namespace sonorell
