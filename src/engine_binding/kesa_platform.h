#pragma once

#include "engine_binding/base/i_writer.h"
#include "engine_binding/kesa_platform_audio_device.h"
#include "engine_binding/kesa_platform_filesystem_handler.h"
#include "engine_binding/kesa_platform_tracer.h"

#include <memory>

namespace sonorell {

// The engine's platform layer with its audio device, file-system handler and tracer.
class KesaPlatform {
public:
    static KesaPlatform& instance();

    KesaPlatformAudioDevice& audioDevice() const { return KesaPlatformAudioDevice::instance(); }
    KesaPlatformFilesystemHandler& filesystemHandler() const { return KesaPlatformFilesystemHandler::instance(); }
    // Null until `init`.
    KesaPlatformTracer* tracer() const { return m_tracer; }

    // Makes the tracer for `writer`; once per process, a second call raises and keeps the tracer.
    void init(std::shared_ptr<IWriter> writer);
    // Starts the platform layer and then lets the integration library post to the program's
    // ports. A failure raises KesaApiErrorException and hands nothing to the library.
    void startup() const;

    // Forgets the tracer (and drops the process-wide one); tests only.
    static void resetForTesting();

private:
    KesaPlatform() = default;

    KesaPlatformTracer* m_tracer = nullptr;
};

} // namespace sonorell
