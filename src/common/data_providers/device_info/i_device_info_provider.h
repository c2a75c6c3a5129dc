#pragma once

#include "common/utils/util.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Device facts of the platform; the log file name, the diagnostics and the back end's device
// headers use them.
class IDeviceInfoProvider {
public:
    virtual ~IDeviceInfoProvider() = default;

    // Platform facts plus "Total physical memory" and "Free physical memory ".
    virtual OrderedTextMap deviceInfo() const = 0;
    // The derived id of DeviceIdStorage, else the platform's id as given.
    virtual QString deviceId() const = 0;
    virtual QCoro::Task<QString> deviceMark() = 0;
    virtual QCoro::Task<QString> deviceModel() = 0;
};

} // namespace sonorell
