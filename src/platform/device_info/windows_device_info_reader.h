#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN

#include "platform/device_info/i_device_info_reader.h"

namespace sonorell {

// Device facts of a Windows machine: the computer name, the machine id that Windows keeps in
// the registry ("{GUID}"), the version and the physical memory.
class WindowsDeviceInfoReader : public IDeviceInfoReader {
public:
    QCoro::Task<PlatformDeviceInfo> read() override;
    qint64 totalPhysicalMemory() const override;
    qint64 freePhysicalMemory() const override;
};

} // namespace sonorell

#endif
