/*
 * Receives trace messages on a port and writes the text of each to the writer. The port listens
 * from construction on; setTraceOutputCallback then gives its native port to the integration
 * library, so the tracer must be created first.
 */
#include "engine_binding/kesa_platform_tracer.h"

#include "engine_binding/native/kesa_native_host_integration.h"

namespace sonorell {

namespace {

std::unique_ptr<KesaPlatformTracer>& tracerSlot()
{
    static std::unique_ptr<KesaPlatformTracer> tracer;
    return tracer;
}

} // namespace

KesaPlatformTracer::KesaPlatformTracer(std::shared_ptr<IWriter> writer)
    : m_writer(std::move(writer)), m_traceReceivePort(QStringLiteral("KESA Native Trace Output Port"))
{
    m_traceReceivePort.listen([this](const KesaPortMessage& message) { m_writer->write(message.toString()); });
}

KesaPlatformTracer& KesaPlatformTracer::create(std::shared_ptr<IWriter> writer)
{
    // A later call returns the existing tracer and ignores its `writer`.
    if (!tracerSlot()) {
        tracerSlot().reset(new KesaPlatformTracer(std::move(writer)));
    }
    return *tracerSlot();
}

void KesaPlatformTracer::setTraceOutputCallback() const
{
    KesaNativeHostIntegration().setTraceOutputCallback(m_traceReceivePort.nativePort());
}

void KesaPlatformTracer::resetForTesting() { tracerSlot().reset(); }

} // namespace sonorell
