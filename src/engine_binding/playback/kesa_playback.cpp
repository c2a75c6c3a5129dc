/*
 * Keeps valid playbacks in a process-wide map by handle and routes the stacks' state reports to
 * them. The first playback registered for a stack subscribes to that stack's reports; each report
 * is looked up by handle, compared with the stored state and forwarded as a change. Invalidation
 * closes a playback's change stream and removes its map entry. The maps have no lock, so the calls
 * that touch them must not run at the same time.
 */
#include "engine_binding/playback/kesa_playback.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "engine_binding/base/di_logger.h"
#include "engine_binding/base/kesa_console.h"
#include "engine_binding/kesa_channel_strip.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/kesa_playback_stack_callbacks.h"

#include <map>
#include <vector>

namespace sonorell {

namespace {

struct StackSubscription {
    // Keeps the stack, and so its address as the key, for as long as the entry lives.
    std::shared_ptr<KesaPlaybackStack> stack;
    // Declared after the stack, so it is destroyed first, while the stack is still held.
    KesaStreamSubscription subscription;
};

// Process-wide and never freed: one map of live playbacks across all stacks.
struct PlaybackRegistry {
    // Strong references: a registered playback stays alive until it is invalidated, even when
    // nobody else holds it.
    std::map<qint64, std::shared_ptr<KesaPlayback>> byHandle;
    std::map<const KesaPlaybackStack*, StackSubscription> subscriptions;
};

PlaybackRegistry& registry()
{
    static auto* instance = new PlaybackRegistry;
    return *instance;
}

} // namespace

// Handle 0 makes a playback that is invalid from the start; its stream is closed at once so that
// no listener waits for a change.
KesaPlayback::KesaPlayback(std::shared_ptr<KesaPlaybackStack> stack, qint64 handle)
    : m_stack(std::move(stack)), m_handle(handle), m_valid(handle != 0)
{
    if (!m_valid) {
        m_stateChanges.close();
    }
}

std::shared_ptr<KesaPlayback> KesaPlayback::create(std::shared_ptr<KesaPlaybackStack> stack, qint64 handle)
{
    // Registration is a separate step because shared_from_this works only once a shared pointer
    // owns the object, which is not yet so in the constructor.
    std::shared_ptr<KesaPlayback> playback(new KesaPlayback(std::move(stack), handle));
    playback->registerPlayback();
    return playback;
}

void KesaPlayback::registerPlayback()
{
    if (!m_valid) {
        return;
    }
    auto& byHandle = registry().byHandle;
    // Checked before either map changes, so a duplicate handle leaves the registered playback and
    // its subscription as they were.
    if (byHandle.contains(m_handle)) {
        throw PlainException(QStringLiteral("Handle already exists."));
    }
    byHandle.emplace(m_handle, shared_from_this());
    ensurePlaybackStateListening(m_stack);
}

void KesaPlayback::ensurePlaybackStateListening(const std::shared_ptr<KesaPlaybackStack>& stack)
{
    auto& subscriptions = registry().subscriptions;
    // One listener serves all playbacks of a stack; a second one would handle each report twice.
    if (subscriptions.contains(stack.get())) {
        return;
    }
    subscriptions.emplace(stack.get(),
                          StackSubscription{stack, stack->callbacks().onPlaybackState().listen(&handlePlaybackState)});
}

void KesaPlayback::handlePlaybackState(const KesaPlaybackStackPlaybackState& report)
{
    const auto& byHandle = registry().byHandle;
    const auto found = byHandle.find(report.playback);
    // A report can name a handle that was never registered or has since been invalidated; it is
    // dropped.
    if (found == byHandle.end()) {
        return;
    }
    // Held here: a listener below may invalidate the playback and drop the registry's reference.
    const std::shared_ptr<KesaPlayback> playback = found->second;
    // Only an exact repeat is dropped. If the state stays the same but selected goes from false to
    // true, the change is still forwarded.
    if (playback->m_state == report.state && playback->m_selected == report.selected) {
        return;
    }
    DILogger::singleton().log(DILoggerSource(playback->typeName(), playback.get()), DILoggerLevel::trace,
                              QStringLiteral("_handlePlaybackState forward state {") + report.toString() +
                                  QLatin1Char('}'));
    // Both fields are stored before the event is added, so a listener that queries the playback
    // sees the new values.
    playback->m_state = report.state;
    playback->m_selected = report.selected;
    playback->m_stateChanges.add(report.state);
}

void KesaPlayback::destroy()
{
    if (!m_valid) {
        return;
    }
    // If the stack reports failure, the playback stays valid and registered, so destroying it can
    // be tried again.
    if (m_stack->destroyPlayback(*this)) {
        invalidate();
    }
}

void KesaPlayback::invalidate()
{
    markInvalid();
    auto& byHandle = registry().byHandle;
    // Only this object's own entry: a handle it never registered may belong to another playback.
    if (const auto found = byHandle.find(m_handle); found != byHandle.end() && found->second.get() == this) {
        byHandle.erase(found);
    }
}

void KesaPlayback::invalidateAllForStack(const KesaPlaybackStack* stack)
{
    auto& state = registry();
    // Collected first because erasing inside the loop over the map would invalidate its iterator.
    // The copies also keep each playback alive while it is marked and erased.
    std::vector<std::shared_ptr<KesaPlayback>> ofStack;
    for (const auto& [handle, playback] : state.byHandle) {
        if (playback->m_stack.get() == stack) {
            ofStack.push_back(playback);
        }
    }
    for (const auto& playback : ofStack) {
        playback->markInvalid();
        state.byHandle.erase(playback->m_handle);
    }
    // The entry holds a reference to the stack, so the raw pointer may no longer be usable once
    // this function returns.
    state.subscriptions.erase(stack);
}

void KesaPlayback::markInvalid()
{
    m_valid = false;
    // No report reaches an invalid playback: a watch on its states must end rather than wait for ever.
    m_stateChanges.close();
}

void KesaPlayback::trigger()
{
    if (!m_valid) {
        kesaConsolePrint(QStringLiteral("Cannot trigger playback with invalid handle."));
        return;
    }
    m_stack->triggerPlayback(*this);
}

KesaChannelStrip& KesaPlayback::channelStrip() const { return m_stack->channelStrip(); }

KesaNativeApiCallResult KesaPlayback::setVolume(double volume, std::uint32_t fadeTimeMs)
{
    // The order changes here: the channel strip takes the fade time before the volume. Both are
    // numbers, so a swap could compile unnoticed.
    return channelStrip().setVolume(*this, fadeTimeMs, volume);
}

KesaNativeApiCallResult KesaPlayback::setLayerVolume(std::uint32_t layerIndex, double volume)
{
    return channelStrip().setLayerVolume(*this, layerIndex, volume);
}

QString KesaPlayback::toString() const
{
    // The namespace is needed on the state's toString, since the member of the same name would
    // otherwise hide it.
    return typeName() + QStringLiteral(" handle:{") + QString::number(m_handle) + QStringLiteral("}, selected:{") +
           (m_selected ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("}, state:{") +
           sonorell::toString(m_state) + QLatin1Char('}');
}

} // namespace sonorell
