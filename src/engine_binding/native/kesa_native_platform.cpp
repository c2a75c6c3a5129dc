// The platform wrappers: platform, audio device and file-system handler.
#include "engine_binding/native/kesa_native_platform.h"

#include "engine_binding/native/kesa_native_api.h"
#include "engine_binding/native/kesa_native_platform_audio_device.h"
#include "engine_binding/native/kesa_native_platform_filesystem_handler.h"
#include "engine_binding/native/kesa_native_scope.h"

namespace sonorell {

// Takes no handle and stores none, so the result code is all the caller learns from the call.
KesaNativeApiCallResult KesaNativePlatform::startup() const
{
    return kesaNativeApiCallResultFromCode(kesa_entry::KesaPlatform_Startup()());
}

// The arguments go on unchecked in the order channels, sample rate, block size. All three are
// 32-bit integers, so a swapped pair would still compile.
KesaNativeApiCallResult KesaNativePlatformAudioDevice::init(std::int32_t channels, std::int32_t sampleRate,
                                                            std::int32_t blockSize) const
{
    return kesaNativeApiCallResultFromCode(
        kesa_entry::KesaPlatform_AudioDevice_Init()(channels, sampleRate, blockSize));
}

KesaNativeApiCallResult KesaNativePlatformAudioDevice::start() const
{
    return kesaNativeApiCallResultFromCode(kesa_entry::KesaPlatform_AudioDevice_Start()());
}

// The library writes the two numbers through pointers into the scope's cells, which are read
// before the scope ends.
KesaNativeResult<KesaSampleRateAndBlockSize> KesaNativePlatformAudioDevice::getSampleRateAndBlockSize() const
{
    KesaNativeScope scope;
    auto* sampleRate = scope.cell<std::int32_t>();
    auto* blockSize = scope.cell<std::int32_t>();
    const auto result = kesaNativeApiCallResultFromCode(
        kesa_entry::KesaPlatform_AudioDevice_GetSampleRateAndBlockSize()(sampleRate, blockSize));
    // Both cells are read whatever the code says, so callers must check the result before using
    // the numbers.
    return {result, {*sampleRate, *blockSize}};
}

KesaNativeApiCallResult KesaNativePlatformAudioDevice::stop() const
{
    return kesaNativeApiCallResultFromCode(kesa_entry::KesaPlatform_AudioDevice_Stop()());
}

// Does not call stop() itself; a caller that wants the device stopped first has to do so.
KesaNativeApiCallResult KesaNativePlatformAudioDevice::deInit() const
{
    return kesaNativeApiCallResultFromCode(kesa_entry::KesaPlatform_AudioDevice_Deinit()());
}

// The path is handed over as UTF-8 text, with no check here that the folder exists.
KesaNativeApiCallResult KesaNativePlatformFilesystemHandler::setResourcesDirectory(const QString& path) const
{
    KesaNativeScope scope;
    return kesaNativeApiCallResultFromCode(
        kesa_entry::KesaPlatform_FilesystemHandler_SetResourcesDirectory()(scope.utf8(path)));
}

} // namespace sonorell
