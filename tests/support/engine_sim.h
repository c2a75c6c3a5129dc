#pragma once

#include "engine_binding/native/kesa_native_api.h"
#include "kesa_sim_api.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sonorell::testing {

// The folder the build puts the engine stand-in's libraries in.
QString engineLibraryDirectory();

// Points the binding at the stand-in, brings the stand-in back to a fresh state and stops its
// clock, so that time moves only through kesasim_advance.
void prepareEngineSim();

// Forgets the binding's engine, platform, platform channel and logger, as in a new process.
void resetEngineBinding();

// A test-only function of the stand-in, resolved from the very library the binding opened.
template <typename Fn>
Fn engineSimFunction(const char* name)
{
    return reinterpret_cast<Fn>(KesaNativeAPI::engine().resolve(name));
}

#define KESASIM(name) ::sonorell::testing::engineSimFunction<decltype(&::name)>(#name)

// Test content: project files below tests/data/engine.
QString engineContentDirectory();

// A host API that records every message the integration library posts, from any thread.
class RecordingHost {
public:
    struct Message {
        std::int64_t port = 0;
        std::vector<std::int64_t> integers;
        std::optional<std::string> text;
    };

    RecordingHost();
    KesaHostApi* api() { return &m_api; }
    std::vector<Message> take();

private:
    static bool postInteger(void* context, std::int64_t port, std::int64_t value);
    static bool postIntegerList(void* context, std::int64_t port, const std::int64_t* values, std::int32_t count);
    static bool postText(void* context, std::int64_t port, const char* text);

    KesaHostApi m_api{};
    std::mutex m_mutex;
    std::vector<Message> m_messages;
};

} // namespace sonorell::testing
