#pragma once

#include <QtGlobal>

#include <memory>

namespace sonorell {

// A mutable box for one engine handle (0: no object). Holders that must see each other's writes
// share one box, as the engine and its stack factory do.
class KesaNativeApiHandle {
public:
    explicit KesaNativeApiHandle(quint64 handle = 0) : m_handle(handle) {}

    quint64 handle() const { return m_handle; }
    void setHandle(quint64 handle) { m_handle = handle; }

    static std::shared_ptr<KesaNativeApiHandle> box(quint64 handle = 0)
    {
        return std::make_shared<KesaNativeApiHandle>(handle);
    }

private:
    quint64 m_handle;
};

using KesaNativeApiHandleBox = std::shared_ptr<KesaNativeApiHandle>;

} // namespace sonorell
