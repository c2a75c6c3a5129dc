#pragma once

#include "kesa_engine_api.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace sonorell {

// A page address as the engine takes it: the model file path and the page's UUID.
struct KesaNativePageLocation {
    QString path;
    QUuid uuid;
};

// Native memory for the arguments of one call, freed together when the call's scope ends,
// whether the call succeeded or not. The engine copies what it keeps.
class KesaNativeScope {
public:
    KesaNativeScope() = default;
    KesaNativeScope(const KesaNativeScope&) = delete;
    KesaNativeScope& operator=(const KesaNativeScope&) = delete;

    // UTF-8 with a terminating zero byte.
    const char* utf8(const QString& text);
    // The 16 bytes in canonical order.
    const std::uint8_t* uuid(const QUuid& uuid);
    // count x 16 contiguous bytes in list order; null for an empty list.
    const std::uint8_t* uuids(const QList<QUuid>& uuids);
    // One 24-byte record per location in list order, each with its own path copy; null when empty.
    const KesaNativeApiPageLocation* pageLocations(const QList<KesaNativePageLocation>& locations);

    struct FloatArray {
        const float* data = nullptr;
        std::int32_t count = 0;
    };
    // 32-bit floats narrowed from the values; null and 0 for an absent or empty list.
    FloatArray floats(const std::optional<QList<double>>& values);

    // An out-parameter cell holding the initial value.
    template <typename T>
    T* cell(T initial = T{})
    {
        return new (allocate(sizeof(T))) T(initial);
    }

private:
    void* allocate(std::size_t bytes);

    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
};

// The bytes up to the first zero byte as UTF-8; an empty text for null.
QString kesaDecodeUtf8(const char* text);
// 16 bytes in canonical order.
QUuid kesaDecodeUuid(const std::uint8_t* bytes);

} // namespace sonorell
