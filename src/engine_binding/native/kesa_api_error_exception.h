#pragma once

#include "engine_binding/native/kesa_exception.h"
#include "engine_binding/native/kesa_native_api_call_result.h"

namespace sonorell {

// The engine operations whose failure raises KesaApiErrorException, each with its own label.
enum class KesaApiOperation {
    platformStartup,
    audioDeviceInit,
    audioDeviceStart,
    audioDeviceGetSampleRateAndBlockSize,
    audioDeviceStop,
    audioDeviceDeInit,
    filesystemHandlerSetResourcesDirectory,
    engineStartup,
    engineSetLogLevel,
    engineShutdown,
    engineGetVersionString,
    factoryCreate,
    factoryDestroy,
    stackGetCallbackRegistryHandle,
    stackGetParametersHandle,
    stackGetChannelStripHandle,
    stackLoadProject,
    stackLoadPages,
    stackRemovePages,
    stackRemoveProjectById,
    stackGetLoadedPagesByProject,
    stackCreatePlayback,
    stackDestroyPlayback,
    stackSelectPageInstant,
    stackSelectPageAdaptive,
    stackUnSelectPageInstant,
    stackUnSelectPageAdaptive,
    stackTriggerPlayback,
    parametersGetParameters,
};

// The message prefix of an operation, exactly as logs and filters expect it (two stack labels
// have no blank before the parenthesis, the channel strip's has an extra "Result: ").
QString kesaApiErrorPrefix(KesaApiOperation operation);

// An engine call that returned anything but success.
class KesaApiErrorException : public KesaException {
    SR_EXCEPTION_TYPE(KesaApiErrorException, KesaException)

public:
    KesaApiErrorException(KesaApiOperation operation, KesaNativeApiCallResult result);

    KesaApiOperation operation() const { return m_operation; }
    KesaNativeApiCallResult result() const { return m_result; }

    // Raises for any result but success.
    static void throwIfFailed(KesaApiOperation operation, KesaNativeApiCallResult result);

private:
    KesaApiOperation m_operation;
    KesaNativeApiCallResult m_result;
};

} // namespace sonorell
