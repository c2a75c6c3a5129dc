#pragma once

#include "engine_binding/kesa_engine_control.h"
#include "engine_binding/kesa_playback_stack_factory.h"
#include "engine_binding/native/kesa_native_engine.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace sonorell {

// The one running audio engine of the process, with its control object and the factory of its
// playback stacks. Its owner (the integration service) starts it, shuts it down and then clears
// the instance, after which a new engine can be created.
class KesaEngine {
public:
    static constexpr const char* kTypeName = "KesaEngine";

    // Makes a new engine the current instance; no engine call. Raises
    // KesaEngineAlreadyInstantiated while an instance exists, which then stays.
    static std::shared_ptr<KesaEngine> create(std::int32_t channels, std::int32_t sampleRate, std::int32_t blockSize);
    // The current instance; KesaEngineNotCreatedException when there is none.
    static std::shared_ptr<KesaEngine> instance();
    static bool exists();
    // Clears the current instance only when it is `engine`, so that a stale owner cannot drop
    // an engine created after its own.
    static void clearInstance(const std::shared_ptr<KesaEngine>& engine);

    KesaEngine(const KesaEngine&) = delete;
    KesaEngine& operator=(const KesaEngine&) = delete;

    // Failed calls raise KesaApiErrorException and leave the handle as it was.
    void startup();
    void setLogLevel();
    void shutdown();
    static QString getVersionString();

    KesaEngineControl& controls() { return m_controls; }
    KesaPlaybackStackFactory& playbackStackFactory() { return m_playbackStackFactory; }
    const KesaNativeEngine& nativeEngine() const { return m_nativeEngine; }

private:
    KesaEngine(std::int32_t channels, std::int32_t sampleRate, std::int32_t blockSize);

    KesaNativeEngine m_nativeEngine;
    KesaEngineControl m_controls;
    KesaPlaybackStackFactory m_playbackStackFactory;
};

} // namespace sonorell
