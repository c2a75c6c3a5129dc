#pragma once

#include "engine_binding/i_kesa_platform_channel.h"
#include "engine_binding/native/kesa_exception.h"

#include <cstdint>

namespace sonorell {

// The plugin answered a channel method with an error.
class KesaPlatformChannelException : public KesaException {
    SR_EXCEPTION_TYPE(KesaPlatformChannelException, KesaException)

public:
    KesaPlatformChannelException(const QString& method, std::int32_t code);

    const QString& method() const { return m_method; }
    std::int32_t code() const { return m_code; }

private:
    QString m_method;
    std::int32_t m_code;
};

// The channel of the integration library the binding loaded.
class KesaPlatformChannel : public IKesaPlatformChannel {
public:
    QCoro::Task<void> invokeMethod(const QString& method) override;
};

} // namespace sonorell
