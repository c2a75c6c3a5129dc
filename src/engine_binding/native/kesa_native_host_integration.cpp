/*
 * Forwards calls to the integration library, whose functions do not answer with the engine's
 * result codes, so nothing is mapped or checked here. Report callbacks are registered with a
 * callback registry handle and one port per kind of report; the release calls pass a record's
 * numeric value back to the library. The class keeps no state between calls, so pairing a record
 * with its release is up to the caller.
 */
#include "engine_binding/native/kesa_native_host_integration.h"

#include "engine_binding/native/kesa_native_api.h"
#include "engine_binding/native/kesa_native_scope.h"

namespace sonorell {

bool KesaNativeHostIntegration::initHostApiDL(void* hostApiData) const
{
    return kesa_entry::KesaHostIntegration_InitHostApiDL()(hostApiData);
}

void KesaNativeHostIntegration::registerReportingCallbacks(quint64 callbackRegistry, qint64 loadProjectPort,
                                                           qint64 loadPagesPort, qint64 playbackStatePort) const
{
    kesa_entry::KesaHostIntegration_RegisterReportingCallbacks()(callbackRegistry, loadProjectPort, loadPagesPort,
                                                                 playbackStatePort);
}

void KesaNativeHostIntegration::releasePlaybackState(quint64 record) const
{
    kesa_entry::KesaHostIntegration_ReleasePlaybackState()(record);
}

// Only the first item's value is passed, without a count.
void KesaNativeHostIntegration::releaseLoadPagesResult(quint64 firstItem) const
{
    kesa_entry::KesaHostIntegration_ReleaseLoadPagesResult()(firstItem);
}

void KesaNativeHostIntegration::releaseLoadProjectResult(quint64 record) const
{
    kesa_entry::KesaHostIntegration_ReleaseLoadProjectResult()(record);
}

void KesaNativeHostIntegration::setTraceOutputCallback(qint64 tracePort) const
{
    kesa_entry::KesaHostIntegration_SetTraceOutputCallback()(tracePort);
}

std::int32_t KesaNativeHostIntegration::invokePlatformMethod(const QString& method) const
{
    KesaNativeScope scope;
    // The integer is returned as it came, since it is not a KesaNativeApiCallResult code.
    return kesa_entry::KesaHostIntegration_InvokePlatformMethod()(scope.utf8(method));
}

} // namespace sonorell
