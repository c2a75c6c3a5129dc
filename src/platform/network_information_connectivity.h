#pragma once

#include "platform/i_connectivity.h"

namespace sonorell {

// The connection kinds from Qt's network information backend (NetworkManager on Linux, the
// network list manager on Windows).
class NetworkInformationConnectivity : public IConnectivity {
public:
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override;
};

} // namespace sonorell
