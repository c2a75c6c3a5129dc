/*
 * Holds the part of the event streams that does not depend on the event type: queuing calls on the
 * application's event loop, reporting listener errors and ending subscriptions.
 */
#include "engine_binding/kesa_event_stream.h"

#include "utils/bloc/bloc_base.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace sonorell::detail {

void KesaStreamStateBase::remove(const KesaStreamListenerBase* listener)
{
    std::erase_if(listeners, [listener](const auto& candidate) { return candidate.get() == listener; });
}

void kesaStreamPost(std::function<void()> call)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        // With no application object the call is dropped and never runs.
        return;
    }
    QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
}

void kesaStreamReport(std::exception_ptr error) { BlocBase::reportError(std::move(error)); }

} // namespace sonorell::detail

namespace sonorell {

void KesaStreamSubscription::cancel()
{
    if (const auto listener = m_listener.lock()) {
        // An event already posted carries its own copy of the listener list, so removal alone
        // would not stop it; delivery checks this flag.
        listener->active = false;
        if (const auto state = m_state.lock()) {
            state->remove(listener.get());
        }
    }
    m_listener.reset();
    m_state.reset();
}

} // namespace sonorell
