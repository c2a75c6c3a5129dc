/*
 * Answers with exactly one connection kind, read from Qt's process-wide network information
 * object. A call that finds no loaded backend tries to load one, and later calls reuse it. Nothing
 * is awaited here, so the result is ready when the call returns.
 */
#include "platform/network_information_connectivity.h"

#include <QNetworkInformation>

namespace sonorell {

QCoro::Task<QList<ConnectivityResult>> NetworkInformationConnectivity::checkConnectivity()
{
    if (QNetworkInformation::instance() == nullptr
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        // No backend on this machine (no NetworkManager, for instance): the state is unknown, so
        // callers go on and let the request itself fail when offline.
        co_return QList<ConnectivityResult>{ConnectivityResult::other};
    }
    const QNetworkInformation* information = QNetworkInformation::instance();
    // Only Disconnected counts as none; a network that reaches just the local site goes on to the
    // medium, so WiFi there still gives wifi.
    if (information->reachability() == QNetworkInformation::Reachability::Disconnected) {
        co_return QList<ConnectivityResult>{ConnectivityResult::none};
    }
    switch (information->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
        co_return QList<ConnectivityResult>{ConnectivityResult::ethernet};
    case QNetworkInformation::TransportMedium::WiFi:
        co_return QList<ConnectivityResult>{ConnectivityResult::wifi};
    case QNetworkInformation::TransportMedium::Cellular:
        co_return QList<ConnectivityResult>{ConnectivityResult::mobile};
    case QNetworkInformation::TransportMedium::Bluetooth:
        co_return QList<ConnectivityResult>{ConnectivityResult::bluetooth};
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    // The backend was asked for reachability only, so it may not know the medium.
    co_return QList<ConnectivityResult>{ConnectivityResult::other};
}

} // namespace sonorell
