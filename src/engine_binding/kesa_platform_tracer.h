#pragma once

#include "engine_binding/base/i_writer.h"
#include "engine_binding/native/kesa_native_port.h"

#include <cstdint>
#include <memory>

namespace sonorell {

// Carries the engine's trace text, unchanged, to a writer: each message on the trace port is one
// write, on the event loop, in arrival order.
class KesaPlatformTracer {
public:
    // The process-wide tracer: the first call makes it for `writer`, later calls return it as is.
    static KesaPlatformTracer& create(std::shared_ptr<IWriter> writer);

    KesaPlatformTracer(const KesaPlatformTracer&) = delete;
    KesaPlatformTracer& operator=(const KesaPlatformTracer&) = delete;

    IWriter& writer() const { return *m_writer; }
    std::int64_t tracePort() const { return m_traceReceivePort.nativePort(); }

    // Tells the integration library to send trace text to this tracer's port.
    void setTraceOutputCallback() const;

    // Drops the process-wide tracer and closes its port; tests only.
    static void resetForTesting();

private:
    explicit KesaPlatformTracer(std::shared_ptr<IWriter> writer);

    std::shared_ptr<IWriter> m_writer;
    KesaReceivePort m_traceReceivePort;
};

} // namespace sonorell
