/*
 * Wraps the engine's playback stack functions: each call reads the stack handle from the shared
 * box, converts Qt values to native ones and maps the returned code to a result. Text, UUIDs,
 * arrays and out cells come from a scope local to the method, so pointers into it must not be kept
 * after the method returns. The handles for callbacks, parameters and the channel strip come from
 * one helper. Playback handles made by createPlayback are not stored here; the caller keeps them
 * and passes them to the select, trigger and destroy calls.
 */
#include "engine_binding/native/kesa_native_playback_stack.h"

#include "engine_binding/native/kesa_native_api.h"

namespace sonorell {

namespace {

KesaNativeApiCallResult fromCode(std::int32_t code) { return kesaNativeApiCallResultFromCode(code); }

} // namespace

// Serves the three handle getters, whose native functions share one signature; a function of
// another shape would not compile here. The function arrives already resolved, so a failed lookup
// raises before this body runs.
KesaNativeResult<quint64> KesaNativePlaybackStack::outHandle(
    decltype(&::KesaPlaybackStack_GetParametersHandle) function) const
{
    KesaNativeScope scope;
    auto* out = scope.cell<KesaHandle>(0);
    const auto result = fromCode(function(stack(), out));
    // The cell is returned even on failure; it starts at 0, so a cell the engine left alone reads
    // as no object.
    return {result, static_cast<quint64>(*out)};
}

KesaNativeResult<quint64> KesaNativePlaybackStack::getCallbackRegistryHandle() const
{
    return outHandle(kesa_entry::KesaPlaybackStack_GetCallbackRegistryHandle());
}

KesaNativeResult<quint64> KesaNativePlaybackStack::getParametersHandle() const
{
    return outHandle(kesa_entry::KesaPlaybackStack_GetParametersHandle());
}

KesaNativeResult<quint64> KesaNativePlaybackStack::getChannelStripHandle() const
{
    return outHandle(kesa_entry::KesaPlaybackStack_GetChannelStripHandle());
}

KesaNativeApiCallResult KesaNativePlaybackStack::loadProject(const QString& projectPath) const
{
    KesaNativeScope scope;
    return fromCode(kesa_entry::KesaPlaybackStack_LoadProject()(stack(), scope.utf8(projectPath)));
}

KesaNativeApiCallResult KesaNativePlaybackStack::removeProjectById(const QString& projectId) const
{
    KesaNativeScope scope;
    return fromCode(kesa_entry::KesaPlaybackStack_RemoveProjectById()(stack(), scope.utf8(projectId)));
}

KesaNativeApiCallResult KesaNativePlaybackStack::loadPages(const QList<KesaNativePageLocation>& locations) const
{
    KesaNativeScope scope;
    // The engine gets a bare array, so the count must come from the same list the array was built
    // from.
    return fromCode(kesa_entry::KesaPlaybackStack_LoadPages()(stack(), scope.pageLocations(locations),
                                                              static_cast<std::int32_t>(locations.size())));
}

KesaNativeApiCallResult KesaNativePlaybackStack::removePages(const QList<QUuid>& uuids) const
{
    KesaNativeScope scope;
    // An empty list is still sent to the engine, with a count of 0.
    return fromCode(kesa_entry::KesaPlaybackStack_RemovePages()(stack(), scope.uuids(uuids),
                                                                static_cast<std::int32_t>(uuids.size())));
}

KesaNativeResult<QList<KesaNativeModelId>> KesaNativePlaybackStack::getLoadedPagesByProject(
    const QUuid& projectUuid) const
{
    KesaNativeScope scope;
    auto* models = scope.cell<const KesaNativeApiModelId*>(nullptr);
    auto* count = scope.cell<std::int32_t>(0);
    const auto result =
        fromCode(kesa_entry::KesaPlaybackStack_GetLoadedPagesByProject()(stack(), scope.uuid(projectUuid), models, count));
    QList<KesaNativeModelId> pages;
    // Failure and a null array both leave the list empty; the result code tells failure from a
    // project without loaded pages.
    if (result == KesaNativeApiCallResult::success && *models != nullptr) {
        for (std::int32_t i = 0; i < *count; ++i) {
            // Path and UUID are decoded into Qt values, so the list stays usable whatever the
            // engine later does with its array.
            pages.append({kesaDecodeUtf8((*models)[i].path), kesaDecodeUuid((*models)[i].uuid)});
        }
    }
    return {result, pages};
}

KesaNativeResult<quint64> KesaNativePlaybackStack::createPlayback(const QUuid& pageUuid) const
{
    KesaNativeScope scope;
    auto* playback = scope.cell<KesaHandle>(0);
    // The flag before the out cell is fixed to true; callers cannot choose it.
    const auto result =
        fromCode(kesa_entry::KesaPlaybackStack_CreatePlayback()(stack(), scope.uuid(pageUuid), true, playback));
    return {result, static_cast<quint64>(*playback)};
}

// The handle goes in by address and the cell is compared with it afterwards. With playback 7, a
// cell that becomes 0 gives true and one still holding 7 gives false, even if the code is success.
// The bool and the code are therefore separate answers.
KesaNativeResult<bool> KesaNativePlaybackStack::destroyPlayback(quint64 playback) const
{
    KesaNativeScope scope;
    auto* cell = scope.cell<KesaHandle>(static_cast<KesaHandle>(playback));
    const auto result = fromCode(kesa_entry::KesaPlaybackStack_DestroyPlayback()(stack(), cell));
    return {result, *cell != static_cast<KesaHandle>(playback)};
}

KesaNativeApiCallResult KesaNativePlaybackStack::selectPageInstant(
    quint64 playback, std::uint32_t fadeTimeMs, const std::optional<QList<double>>& layerVolumes) const
{
    KesaNativeScope scope;
    // The pointer and count belong together and must be passed from the same floats() result,
    // while the scope is still alive.
    const auto volumes = scope.floats(layerVolumes);
    return fromCode(kesa_entry::KesaPlaybackStack_SelectPageInstant()(stack(), static_cast<KesaHandle>(playback),
                                                                      fadeTimeMs, volumes.data, volumes.count));
}

// Differs from selectPageInstant in passing the caller's adaptive flag where that one passes a
// fade time.
KesaNativeApiCallResult KesaNativePlaybackStack::selectPageAdaptive(
    quint64 playback, bool adaptive, const std::optional<QList<double>>& layerVolumes) const
{
    KesaNativeScope scope;
    const auto volumes = scope.floats(layerVolumes);
    return fromCode(kesa_entry::KesaPlaybackStack_SelectPageAdaptive()(stack(), static_cast<KesaHandle>(playback),
                                                                       adaptive, volumes.data, volumes.count));
}

KesaNativeApiCallResult KesaNativePlaybackStack::unSelectPageInstant(quint64 playback, std::uint32_t fadeTimeMs) const
{
    // No layer volumes are sent when a page is unselected: the array is null and its count 0.
    return fromCode(kesa_entry::KesaPlaybackStack_UnSelectPageInstant()(stack(), static_cast<KesaHandle>(playback),
                                                                        fadeTimeMs, nullptr, 0));
}

KesaNativeApiCallResult KesaNativePlaybackStack::unSelectPageAdaptive(quint64 playback) const
{
    // The constant false sits where selectPageAdaptive passes its adaptive flag, so callers have
    // no choice here.
    return fromCode(kesa_entry::KesaPlaybackStack_UnSelectPageAdaptive()(stack(), static_cast<KesaHandle>(playback),
                                                                         false, nullptr, 0));
}

KesaNativeApiCallResult KesaNativePlaybackStack::triggerPlayback(quint64 playback) const
{
    return fromCode(kesa_entry::KesaPlaybackStack_TriggerPlayback()(stack(), static_cast<KesaHandle>(playback)));
}

// No playback handle is passed, unlike KesaNativeChannelStrip::setVolume, so the volume is set on
// the stack itself. It is narrowed to a 32-bit float without a range check.
KesaNativeApiCallResult KesaNativePlaybackStack::setVolume(double volume, std::uint32_t fadeTimeMs) const
{
    return fromCode(kesa_entry::KesaPlaybackStack_SetVolume()(stack(), static_cast<float>(volume), fadeTimeMs));
}

} // namespace sonorell
