/*
 * Owns the three ports on which the integration library reports for one callback registry, and
 * looks after the records those reports point to until a handler receives them. Registration gives
 * the port numbers to the library and then attaches the handlers, after which the ports deliver by
 * themselves. Destruction closes each port and returns the records still waiting in its queue.
 */
#include "engine_binding/native/kesa_native_playback_stack_callbacks.h"

#include "engine_binding/native/kesa_native_host_integration.h"

namespace sonorell {

KesaNativePlaybackStackCallbacks::KesaNativePlaybackStackCallbacks(KesaNativeApiHandleBox registry)
    : m_registry(std::move(registry)),
      m_loadProjectPort(QStringLiteral("KESA Load Project Event Port")),
      m_loadPagesPort(QStringLiteral("KESA Load Pages Event Port")),
      m_playbackStatePort(QStringLiteral("KESA Playback State Event Port"))
{
}

KesaNativePlaybackStackCallbacks::~KesaNativePlaybackStackCallbacks()
{
    // The integration library lent these records; nobody else will give them back.
    const KesaNativeHostIntegration integration;
    // Each release has its own try, so one that throws does not keep the records after it from
    // being given back. Address 0 stands for a message without a record.
    const auto releaseAll = [](std::vector<KesaPortMessage> left, auto release) {
        for (const KesaPortMessage& message : left) {
            if (const quint64 address = recordAddress(message); address != 0) {
                try {
                    release(address);
                } catch (...) {
                    // The library was open when it posted; nothing can be done from a destructor.
                }
            }
        }
    };
    // Closing comes first: from then on the port takes no post, so the returned list is complete.
    releaseAll(m_loadProjectPort.close(), [&](quint64 a) { integration.releaseLoadProjectResult(a); });
    releaseAll(m_loadPagesPort.close(), [&](quint64 a) { integration.releaseLoadPagesResult(a); });
    releaseAll(m_playbackStatePort.close(), [&](quint64 a) { integration.releasePlaybackState(a); });
}

bool KesaNativePlaybackStackCallbacks::registerCallbacks(Handler loadProject, Handler loadPages,
                                                         Handler playbackState)
{
    if (m_registry->handle() == 0) {
        return false;
    }
    KesaNativeHostIntegration().registerReportingCallbacks(m_registry->handle(), m_loadProjectPort.nativePort(),
                                                           m_loadPagesPort.nativePort(),
                                                           m_playbackStatePort.nativePort());
    // Reports posted between the registration and this line wait in the port's queue, and
    // listening schedules them in order.
    m_loadProjectPort.listen(std::move(loadProject));
    m_loadPagesPort.listen(std::move(loadPages));
    m_playbackStatePort.listen(std::move(playbackState));
    return true;
}

quint64 KesaNativePlaybackStackCallbacks::recordAddress(const KesaPortMessage& message)
{
    if (const auto address = message.integer()) {
        return static_cast<quint64>(*address);
    }
    // A list of 4096 and 3 gives 4096; an empty list falls through to 0, as does a text.
    if (const auto* list = message.integers(); list != nullptr && !list->empty()) {
        return static_cast<quint64>(list->front());
    }
    return 0;
}

} // namespace sonorell
