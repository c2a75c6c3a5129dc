#pragma once

#include "common/utils/util.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Device facts of the platform; the log file name and the diagnostics use them.
class IDeviceInfoProvider {
public:
    virtual ~IDeviceInfoProvider() = default;

    // Platform facts plus "Total physical memory" and "Free physical memory ".
    virtual OrderedTextMap deviceInfo() const = 0;
    virtual QCoro::Task<QString> deviceMark() = 0;
    virtual QCoro::Task<QString> deviceModel() = 0;
};

} // namespace sonorell
