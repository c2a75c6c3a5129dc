/*
 * Gives access to the process-wide platform object, which takes its tracer once and starts the
 * engine's platform layer.
 */
#include "engine_binding/kesa_platform.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "engine_binding/native/kesa_api_error_exception.h"
#include "engine_binding/native/kesa_native_platform.h"
#include "engine_binding/native/kesa_native_port.h"

namespace sonorell {

KesaPlatform& KesaPlatform::instance()
{
    static KesaPlatform platform;
    return platform;
}

void KesaPlatform::init(std::shared_ptr<IWriter> writer)
{
    if (m_tracer != nullptr) {
        throw PlainException(QStringLiteral("Field 'tracer' has already been initialized."));
    }
    // Only a plain pointer is kept, as KesaPlatformTracer owns the tracer. If one already exists
    // there, create returns it and `writer` goes unused.
    m_tracer = &KesaPlatformTracer::create(std::move(writer));
}

void KesaPlatform::startup() const
{
    KesaApiErrorException::throwIfFailed(KesaApiOperation::platformStartup, KesaNativePlatform().startup());
    // The library's answer says nothing the program acts on.
    KesaNativePorts::attachHost();
}

void KesaPlatform::resetForTesting()
{
    // Cleared before the tracer is destroyed, so the pointer never refers to a dead object.
    instance().m_tracer = nullptr;
    KesaPlatformTracer::resetForTesting();
}

} // namespace sonorell
