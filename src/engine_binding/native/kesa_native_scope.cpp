/*
 * Builds the native arguments of one engine call by copying Qt values into blocks that the scope
 * owns, and decodes native text and UUIDs back into Qt types. The pointers handed out stay usable
 * until the scope is destroyed, so the scope must outlive the call that uses them.
 */
#include "engine_binding/native/kesa_native_scope.h"

#include <cstring>

namespace sonorell {

// Growing the vector moves only the owning pointers, not the blocks, so earlier addresses stay
// good. Blocks are freed as plain bytes: no destructor runs for an object placed in one, so it
// must not own anything.
void* KesaNativeScope::allocate(std::size_t bytes)
{
    // operator new[] aligns for every fundamental type, enough for every record.
    m_blocks.push_back(std::make_unique<std::byte[]>(bytes == 0 ? 1 : bytes));
    return m_blocks.back().get();
}

const char* KesaNativeScope::utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    auto* data = static_cast<char*>(allocate(static_cast<std::size_t>(bytes.size()) + 1));
    std::memcpy(data, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    data[bytes.size()] = '\0';
    return data;
}

const std::uint8_t* KesaNativeScope::uuid(const QUuid& uuid)
{
    const QByteArray bytes = uuid.toRfc4122();
    auto* data = static_cast<std::uint8_t*>(allocate(16));
    std::memcpy(data, bytes.constData(), 16);
    return data;
}

const std::uint8_t* KesaNativeScope::uuids(const QList<QUuid>& uuids)
{
    if (uuids.isEmpty()) {
        return nullptr;
    }
    auto* data = static_cast<std::uint8_t*>(allocate(16 * static_cast<std::size_t>(uuids.size())));
    for (qsizetype i = 0; i < uuids.size(); ++i) {
        // Item i starts at byte 16 * i, so the third UUID fills bytes 32 to 47.
        std::memcpy(data + 16 * i, uuids[i].toRfc4122().constData(), 16);
    }
    return data;
}

const KesaNativeApiPageLocation* KesaNativeScope::pageLocations(const QList<KesaNativePageLocation>& locations)
{
    if (locations.isEmpty()) {
        return nullptr;
    }
    auto* records = static_cast<KesaNativeApiPageLocation*>(
        allocate(sizeof(KesaNativeApiPageLocation) * static_cast<std::size_t>(locations.size())));
    for (qsizetype i = 0; i < locations.size(); ++i) {
        auto* record = new (records + i) KesaNativeApiPageLocation{};
        // This allocates another block while the record array is being filled, which leaves the
        // array where it is.
        record->path = utf8(locations[i].path);
        std::memcpy(record->uuid, locations[i].uuid.toRfc4122().constData(), 16);
    }
    return records;
}

KesaNativeScope::FloatArray KesaNativeScope::floats(const std::optional<QList<double>>& values)
{
    // An absent list and an empty one look the same to the engine: null with count 0.
    if (!values || values->isEmpty()) {
        return {};
    }
    auto* data = static_cast<float*>(allocate(sizeof(float) * static_cast<std::size_t>(values->size())));
    for (qsizetype i = 0; i < values->size(); ++i) {
        data[i] = static_cast<float>((*values)[i]);
    }
    return {data, static_cast<std::int32_t>(values->size())};
}

QString kesaDecodeUtf8(const char* text)
{
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

QUuid kesaDecodeUuid(const std::uint8_t* bytes)
{
    // Reads exactly 16 bytes without a null check, so the caller must pass a full UUID.
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(bytes), 16));
}

} // namespace sonorell
