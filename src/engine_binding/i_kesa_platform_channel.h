#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The integration plugin's platform channel: a named method without arguments and its answer.
class IKesaPlatformChannel {
public:
    virtual ~IKesaPlatformChannel() = default;
    // Completes when the plugin has answered; an error answer raises KesaPlatformChannelException.
    virtual QCoro::Task<void> invokeMethod(const QString& method) = 0;
};

} // namespace sonorell
