#pragma once

#include "engine_binding/native/kesa_native_api_handle.h"
#include "engine_binding/native/kesa_native_result.h"

#include <QList>
#include <QString>

namespace sonorell {

struct KesaNativeParameterDescriptor {
    QString name;
    quint64 handle = 0;
};

// The parameters handle of one stack.
class KesaNativeParameters {
public:
    explicit KesaNativeParameters(KesaNativeApiHandleBox handle) : m_handle(std::move(handle)) {}

    // The playback's parameters in the engine's order; the engine's array is read, never freed.
    KesaNativeResult<QList<KesaNativeParameterDescriptor>> getParameters(quint64 playback) const;

    const KesaNativeApiHandleBox& handle() const { return m_handle; }

private:
    KesaNativeApiHandleBox m_handle;
};

} // namespace sonorell
