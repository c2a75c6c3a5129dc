/*
 * Turns a failed engine call into an exception whose message names the operation and the result.
 * Callers hand an operation and the call's result to throwIfFailed, which returns quietly on
 * success and otherwise throws; the constructor then joins the operation's fixed prefix with the
 * result's text. The operation and result are also kept as values, so a handler can decide on them
 * without reading the message.
 */
#include "engine_binding/native/kesa_api_error_exception.h"

namespace sonorell {

// Each label is spelled out because it cannot be derived from the enumerator: most follow a common
// pattern, but owner names, blanks and endings vary. An operation added to the enum needs its own
// case here, or its errors are reported as unknown.
QString kesaApiErrorPrefix(KesaApiOperation operation)
{
    switch (operation) {
    case KesaApiOperation::platformStartup:
        return QStringLiteral("API call error (Platform.startup): ");
    case KesaApiOperation::audioDeviceInit:
        return QStringLiteral("API call error (AudioDevice.init): ");
    case KesaApiOperation::audioDeviceStart:
        return QStringLiteral("API call error (AudioDevice.start): ");
    // The owner is "PlatformAudioDevice" here, while the other audio device labels say
    // "AudioDevice"; evening them out would change the message text.
    case KesaApiOperation::audioDeviceGetSampleRateAndBlockSize:
        return QStringLiteral("API call error (PlatformAudioDevice.getSampleRateAndBlockSize): ");
    case KesaApiOperation::audioDeviceStop:
        return QStringLiteral("API call error (AudioDevice.stop): ");
    case KesaApiOperation::audioDeviceDeInit:
        return QStringLiteral("API call error (AudioDevice.deInit): ");
    case KesaApiOperation::filesystemHandlerSetResourcesDirectory:
        return QStringLiteral("API call error (PlatformFilesystemHandler.setResourcesDirectory): ");
    case KesaApiOperation::engineStartup:
        return QStringLiteral("API call error (Engine.startup): ");
    case KesaApiOperation::engineSetLogLevel:
        return QStringLiteral("API call error (Engine.setLogLevel): ");
    case KesaApiOperation::engineShutdown:
        return QStringLiteral("API call error (Engine.shutdown): ");
    case KesaApiOperation::engineGetVersionString:
        return QStringLiteral("API call error (Engine.getVersionString): ");
    case KesaApiOperation::factoryCreate:
        return QStringLiteral("API call error (Factory.create): ");
    case KesaApiOperation::factoryDestroy:
        return QStringLiteral("API call error (Factory.destroy): ");
    case KesaApiOperation::stackGetCallbackRegistryHandle:
        return QStringLiteral("API call error(Stack.getCallbackRegistryHandle): ");
    case KesaApiOperation::stackGetParametersHandle:
        return QStringLiteral("API call error(Stack.getParametersHandle): ");
    // The extra "Result: " belongs to the prefix, so it comes directly before the result's text in
    // the finished message.
    case KesaApiOperation::stackGetChannelStripHandle:
        return QStringLiteral("API call error (Stack.getChannelStripHandle): Result: ");
    case KesaApiOperation::stackLoadProject:
        return QStringLiteral("API call error (Stack.loadProject): ");
    case KesaApiOperation::stackLoadPages:
        return QStringLiteral("API call error (Stack.loadPages): ");
    case KesaApiOperation::stackRemovePages:
        return QStringLiteral("API call error (Stack.removePages): ");
    case KesaApiOperation::stackRemoveProjectById:
        return QStringLiteral("API call error (Stack.removeProjectById): ");
    case KesaApiOperation::stackGetLoadedPagesByProject:
        return QStringLiteral("API call error (Stack.getLoadedPagesByProject): ");
    case KesaApiOperation::stackCreatePlayback:
        return QStringLiteral("API call error (Stack.createPlayback): ");
    case KesaApiOperation::stackDestroyPlayback:
        return QStringLiteral("API call error (Stack.destroyPlayback): ");
    case KesaApiOperation::stackSelectPageInstant:
        return QStringLiteral("API call error (Stack.selectPageInstant): ");
    case KesaApiOperation::stackSelectPageAdaptive:
        return QStringLiteral("API call error (Stack.selectPageAdaptive): ");
    case KesaApiOperation::stackUnSelectPageInstant:
        return QStringLiteral("API call error (Stack.unSelectPageInstant): ");
    case KesaApiOperation::stackUnSelectPageAdaptive:
        return QStringLiteral("API call error (Stack.unSelectPageAdaptive): ");
    case KesaApiOperation::stackTriggerPlayback:
        return QStringLiteral("API call error (Stack.triggerPlayback): ");
    case KesaApiOperation::parametersGetParameters:
        return QStringLiteral("API call error (Parameters.getParameters): ");
    }
    // Reached only by a value without a case above. With no default in the switch, compilers that
    // check enum switches can point out a forgotten operation.
    return QStringLiteral("API call error (unknown): ");
}

// The message is complete once the base is built, so later code cannot alter it through this
// class. The namespace on toString is needed because the inherited member of that name would hide
// the free function.
KesaApiErrorException::KesaApiErrorException(KesaApiOperation operation, KesaNativeApiCallResult result)
    : KesaException(kesaApiErrorPrefix(operation) + sonorell::toString(result)), m_operation(operation), m_result(result)
{
}

void KesaApiErrorException::throwIfFailed(KesaApiOperation operation, KesaNativeApiCallResult result)
{
    // Success is the single accepted value, so a result code added later counts as a failure
    // without a change here.
    if (result != KesaNativeApiCallResult::success) {
        throw KesaApiErrorException(operation, result);
    }
}

} // namespace sonorell
