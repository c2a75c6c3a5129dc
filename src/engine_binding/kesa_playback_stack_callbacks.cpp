/*
 * Decodes the engine's reports about loads and playback states and publishes them as events. Each
 * handler takes a port message carrying the address of a native record, copies the fields out at
 * fixed offsets, gives the record back to the integration library and adds events to a stream.
 * Nothing may read a record after its release, so texts are decoded before it. After dispose the
 * handlers still run, but only to release what arrives.
 */
#include "engine_binding/kesa_playback_stack_callbacks.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "engine_binding/base/di_logger.h"
#include "engine_binding/native/kesa_native_host_integration.h"
#include "engine_binding/native/kesa_native_scope.h"

#include <cstring>

namespace sonorell {

namespace {

// Reads at the record layouts' fixed offsets; memcpy because records need not be aligned for us.
const std::uint8_t* recordAt(quint64 address) { return reinterpret_cast<const std::uint8_t*>(address); }

// T must be trivially copyable, since its bytes are copied straight from the record. The offset
// counts bytes, not elements of T.
template <typename T>
T readAt(const std::uint8_t* record, std::size_t offset)
{
    T value{};
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

bool readBool(const std::uint8_t* record, std::size_t offset) { return record[offset] != 0; }

// The record holds a pointer to the text rather than the text itself, so this has to run while the
// record is still held.
QString readText(const std::uint8_t* record, std::size_t offset)
{
    return kesaDecodeUtf8(readAt<const char*>(record, offset));
}

// An error text only for a failure, and only when the engine gave one.
std::optional<QString> readError(const std::uint8_t* record, bool success, std::size_t offset)
{
    const char* error = readAt<const char*>(record, offset);
    if (success || error == nullptr) {
        return std::nullopt;
    }
    return kesaDecodeUtf8(error);
}

} // namespace

KesaPlaybackStackCallbacks::KesaPlaybackStackCallbacks(KesaPlaybackStack* stack,
                                                       std::unique_ptr<KesaNativePlaybackStackCallbacks> native)
    : m_stack(stack), m_native(std::move(native))
{
}

void KesaPlaybackStackCallbacks::registerCallbacks()
{
    // The handlers run only while the ports are open, and the ports close with this object.
    const bool registered = m_native->registerCallbacks(
        [this](const KesaPortMessage& message) { handleLoadProjectEvent(message); },
        [this](const KesaPortMessage& message) { handleLoadPagesEvent(message); },
        [this](const KesaPortMessage& message) { handlePlaybackStateEvent(message); });
    if (!registered) {
        throw PlainException(QStringLiteral("Register reporting callbacks failed"));
    }
}

void KesaPlaybackStackCallbacks::dispose()
{
    // Set before the streams close, so a report handled from now on takes the release-only path.
    // Closing the streams is what lets operations still waiting on them fail.
    m_disposed = true;
    m_onProjectLoaded.close();
    m_onPageLoaded.close();
    m_onPlaybackState.close();
}

void KesaPlaybackStackCallbacks::handleLoadProjectEvent(const KesaPortMessage& message)
{
    const auto address = message.integer();
    if (!address) {
        dropMalformed(
            QStringLiteral("load-project"), message, &KesaNativeHostIntegration::releaseLoadProjectResult);
        return;
    }
    // A zero address means there is no record, so there is nothing to decode or release.
    if (*address == 0) {
        return;
    }
    const auto record = static_cast<quint64>(*address);
    if (m_disposed) {
        KesaNativeHostIntegration().releaseLoadProjectResult(record);
        return;
    }
    const std::uint8_t* bytes = recordAt(record);
    // Read ahead of the event because it decides whether the error pointer is used. In this record
    // the UUID starts at 0, the text pointers are at 16 and 24, the two flags at 32 and 33, and
    // the error pointer at 40.
    const bool success = readBool(bytes, 33);
    KesaPlaybackStackLoadProjectResult event{m_stack,
                                             readText(bytes, 16),
                                             kesaDecodeUuid(bytes),
                                             readText(bytes, 24),
                                             readBool(bytes, 32),
                                             success,
                                             readError(bytes, success, 40)};
    // Released before publishing: the event owns its data by now, and listeners may run any code.
    KesaNativeHostIntegration().releaseLoadProjectResult(record);
    m_onProjectLoaded.add(std::move(event));
}

void KesaPlaybackStackCallbacks::handleLoadPagesEvent(const KesaPortMessage& message)
{
    // The message is a pair of integers: the address of the block and the number of items in it.
    const auto* list = message.integers();
    if (list == nullptr || list->size() != 2) {
        dropMalformed(
            QStringLiteral("load-pages"), message, &KesaNativeHostIntegration::releaseLoadPagesResult);
        return;
    }
    const auto block = static_cast<quint64>(list->at(0));
    const std::int64_t count = list->at(1);
    if (block == 0) {
        return;
    }
    if (!m_disposed) {
        for (std::int64_t i = 0; i < count; ++i) {
            // Items lie 32 bytes apart, so item 2 starts at byte 64 and its success flag is at 64
            // + 17 = 81. A count of zero or less skips the loop, and the block is still released
            // below.
            const std::uint8_t* item = recordAt(block) + 32 * i;
            const bool success = readBool(item, 17);
            m_onPageLoaded.add(
                {m_stack, kesaDecodeUuid(item), readBool(item, 16), success, readError(item, success, 24)});
        }
    }
    // Once for the whole block, after its last item.
    KesaNativeHostIntegration().releaseLoadPagesResult(block);
}

void KesaPlaybackStackCallbacks::handlePlaybackStateEvent(const KesaPortMessage& message)
{
    const auto address = message.integer();
    if (!address) {
        dropMalformed(
            QStringLiteral("playback-state"), message, &KesaNativeHostIntegration::releasePlaybackState);
        return;
    }
    if (*address == 0) {
        return;
    }
    const auto record = static_cast<quint64>(*address);
    if (m_disposed) {
        KesaNativeHostIntegration().releasePlaybackState(record);
        return;
    }
    const std::uint8_t* bytes = recordAt(record);
    // The code is a 32-bit value at offset 20, directly before the 64-bit value at 24. It is
    // copied to a local because the log line below needs it after the release.
    const auto code = readAt<std::int32_t>(bytes, 20);
    const std::optional<KesaPlaybackState> state = kesaPlaybackStateFromCode(code);
    // Filled before the release and tested after it, so a record with an unknown state code is
    // given back just like a good one.
    std::optional<KesaPlaybackStackPlaybackState> event;
    if (state) {
        event.emplace(KesaPlaybackStackPlaybackState{kesaDecodeUuid(bytes), readAt<qint64>(bytes, 24),
                                                     readBool(bytes, 16), *state});
    }
    KesaNativeHostIntegration().releasePlaybackState(record);
    if (!event) {
        // A state the program does not know would be guessed at by every listener: drop it.
        DILogger::singleton().log(this, DILoggerLevel::error,
                                  QStringLiteral("Ignored playback state report with unknown state code ") +
                                      QString::number(code));
        return;
    }
    m_onPlaybackState.add(std::move(*event));
}

// Each handler passes the release method that matches its own record kind. An address of 0 means
// the message carried no record that could be found, and then only the log line remains.
void KesaPlaybackStackCallbacks::dropMalformed(
    const QString& port, const KesaPortMessage& message, Release release) const
{
    DILogger::singleton().log(this, DILoggerLevel::error,
                              QStringLiteral("Ignored malformed message on the ") + port +
                                  QStringLiteral(" port: ") + message.toString());
    if (const quint64 record = KesaNativePlaybackStackCallbacks::recordAddress(message); record != 0) {
        (KesaNativeHostIntegration().*release)(record);
    }
}

} // namespace sonorell
