#pragma once

#include "platform/i_connectivity.h"

#include <QList>

namespace sonorell::tests {

// The platform's connectivity as the test sets it: a wired network while `online`, none otherwise.
class SwitchableConnectivity final : public IConnectivity {
public:
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override
    {
        co_return QList<ConnectivityResult> { online ? ConnectivityResult::ethernet
                                                     : ConnectivityResult::none };
    }

    bool online = true;
};

} // namespace sonorell::tests
