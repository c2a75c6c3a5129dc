#pragma once

#include "common/repositories/data_stream.h"

#include <memory>

namespace sonorell {

// The base through which a repository publishes its current list (T) to the state holders that
// watch it. The repository publishes its own live list, so a listener that runs after a later
// change sees the newer content (and receives the later publication as well).
template <typename T> class Reactive {
public:
    virtual ~Reactive() = default;

    const DataStream<T>& dataStream() const { return *m_stream; }

protected:
    Reactive()
        : m_stream(std::make_unique<DataStream<T>>())
    {
    }

    // Reaches the listeners after the calling code has returned to the event loop.
    void notifyListeners(std::shared_ptr<const T> value) { m_stream->add(std::move(value)); }

private:
    std::unique_ptr<DataStream<T>> m_stream;
};

} // namespace sonorell
