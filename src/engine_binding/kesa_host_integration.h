#pragma once

#include "engine_binding/base/di_logger.h"
#include "engine_binding/i_kesa_platform_channel.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Loading and initialising the integration library through its platform channel, and the
// binding's log output.
class KesaHostIntegration {
public:
    static QCoro::Task<void> loadPlatformIntegration();
    static QCoro::Task<void> initPlatformIntegration();
    // Makes `output` DILogger's output function.
    static void initLogger(DILogger::Output output);

    // The channel the two operations use; the loaded library's channel unless replaced. Null
    // brings the library's channel back.
    static void setPlatformChannel(std::shared_ptr<IKesaPlatformChannel> channel);
    static std::shared_ptr<IKesaPlatformChannel> platformChannel();

private:
    static QCoro::Task<void> invoke(QString method, QString before, QString after);
};

} // namespace sonorell
