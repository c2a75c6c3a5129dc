#pragma once

#include "engine_binding/native/kesa_native_api_call_result.h"
#include "engine_binding/native/kesa_native_api_handle.h"
#include "engine_binding/native/kesa_native_channel_strip.h"
#include "engine_binding/native/kesa_native_parameters.h"
#include "engine_binding/native/kesa_native_result.h"
#include "engine_binding/native/kesa_native_scope.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace sonorell {

// One page of a loaded project as the engine lists it.
struct KesaNativeModelId {
    QString path;
    QUuid uuid;
};

// One engine playback stack: the KesaPlaybackStack_... functions over its handle.
class KesaNativePlaybackStack {
public:
    explicit KesaNativePlaybackStack(KesaNativeApiHandleBox handle) : m_handle(std::move(handle)) {}

    KesaNativeResult<quint64> getCallbackRegistryHandle() const;
    KesaNativeResult<quint64> getParametersHandle() const;
    KesaNativeResult<quint64> getChannelStripHandle() const;
    KesaNativeApiCallResult loadProject(const QString& projectPath) const;
    KesaNativeApiCallResult removeProjectById(const QString& projectId) const;
    KesaNativeApiCallResult loadPages(const QList<KesaNativePageLocation>& locations) const;
    KesaNativeApiCallResult removePages(const QList<QUuid>& uuids) const;
    // The engine's array is read, never freed.
    KesaNativeResult<QList<KesaNativeModelId>> getLoadedPagesByProject(const QUuid& projectUuid) const;
    // The playback handle; 0 when the engine gave none.
    KesaNativeResult<quint64> createPlayback(const QUuid& pageUuid) const;
    // True when the engine changed the handle cell, which means it destroyed the playback.
    KesaNativeResult<bool> destroyPlayback(quint64 playback) const;
    KesaNativeApiCallResult selectPageInstant(quint64 playback, std::uint32_t fadeTimeMs,
                                              const std::optional<QList<double>>& layerVolumes) const;
    KesaNativeApiCallResult selectPageAdaptive(quint64 playback, bool adaptive,
                                               const std::optional<QList<double>>& layerVolumes) const;
    KesaNativeApiCallResult unSelectPageInstant(quint64 playback, std::uint32_t fadeTimeMs) const;
    KesaNativeApiCallResult unSelectPageAdaptive(quint64 playback) const;
    KesaNativeApiCallResult triggerPlayback(quint64 playback) const;
    KesaNativeApiCallResult setVolume(double volume, std::uint32_t fadeTimeMs) const;

    // Wrap handles the stack handed out; no native call.
    static KesaNativeParameters createParameters(quint64 handle) { return KesaNativeParameters(KesaNativeApiHandle::box(handle)); }
    static KesaNativeChannelStrip createChannelStrip(quint64 handle) { return KesaNativeChannelStrip(KesaNativeApiHandle::box(handle)); }

    const KesaNativeApiHandleBox& handle() const { return m_handle; }

private:
    KesaHandle stack() const { return static_cast<KesaHandle>(m_handle->handle()); }
    KesaNativeResult<quint64> outHandle(decltype(&::KesaPlaybackStack_GetParametersHandle) function) const;

    KesaNativeApiHandleBox m_handle;
};

} // namespace sonorell
