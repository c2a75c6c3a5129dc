#pragma once

#include "common/utils/enum_support.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The kinds of connection the platform reports; none means no connection at all.
SR_ENUM(ConnectivityResult, bluetooth, wifi, ethernet, mobile, none, vpn, other)

class IConnectivity {
public:
    static constexpr const char* kTypeName = "IConnectivity";

    virtual ~IConnectivity() = default;
    virtual QCoro::Task<QList<ConnectivityResult>> checkConnectivity() = 0;
};

} // namespace sonorell
