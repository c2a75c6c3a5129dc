/*
 * Keeps the process's current engine in one slot and turns failed native engine calls into
 * KesaApiErrorException. create fills the slot, instance reads it and clearInstance empties it;
 * startup, setLogLevel and shutdown act on the native engine and leave the slot alone. Callers
 * share ownership, so an engine cleared from the slot lives on while someone still holds it.
 */
#include "engine_binding/kesa_engine.h"

#include "engine_binding/kesa_engine_exceptions.h"
#include "engine_binding/native/kesa_api_error_exception.h"

namespace sonorell {

namespace {

// The engine's own log level the program runs it at.
constexpr std::int32_t kEngineLogLevel = 3;

std::shared_ptr<KesaEngine>& currentInstance()
{
    static std::shared_ptr<KesaEngine> engine;
    return engine;
}

} // namespace

// Members are initialised in the order the header declares them, so m_nativeEngine must stay
// first: the control object and the factory are both made from it.
KesaEngine::KesaEngine(std::int32_t channels, std::int32_t sampleRate, std::int32_t blockSize)
    : m_nativeEngine(KesaNativeApiHandle::box(0), channels, sampleRate, blockSize),
      m_controls(m_nativeEngine.createEngineControl()),
      // Shares the engine's handle box, so stacks are created on the engine once it runs.
      m_playbackStackFactory(m_nativeEngine.createPlaybackStackFactory())
{
}

std::shared_ptr<KesaEngine> KesaEngine::create(std::int32_t channels, std::int32_t sampleRate, std::int32_t blockSize)
{
    if (currentInstance()) {
        throw KesaEngineAlreadyInstantiated();
    }
    // The constructor is private, which rules out std::make_shared. The slot is assigned only once
    // construction has succeeded, so a throwing constructor leaves it empty.
    currentInstance() = std::shared_ptr<KesaEngine>(new KesaEngine(channels, sampleRate, blockSize));
    return currentInstance();
}

std::shared_ptr<KesaEngine> KesaEngine::instance()
{
    if (!currentInstance()) {
        throw KesaEngineNotCreatedException();
    }
    return currentInstance();
}

bool KesaEngine::exists() { return static_cast<bool>(currentInstance()); }

void KesaEngine::clearInstance(const std::shared_ptr<KesaEngine>& engine)
{
    // A null `engine` matches only an already empty slot and so changes nothing.
    if (currentInstance() == engine) {
        currentInstance().reset();
    }
}

void KesaEngine::startup()
{
    KesaApiErrorException::throwIfFailed(KesaApiOperation::engineStartup, m_nativeEngine.startup());
}

void KesaEngine::setLogLevel()
{
    KesaApiErrorException::throwIfFailed(KesaApiOperation::engineSetLogLevel,
                                         m_nativeEngine.setLogLevel(kEngineLogLevel));
}

void KesaEngine::shutdown()
{
    KesaApiErrorException::throwIfFailed(KesaApiOperation::engineShutdown, m_nativeEngine.shutdown());
}

QString KesaEngine::getVersionString()
{
    const auto version = KesaNativeEngine::getVersionString();
    KesaApiErrorException::throwIfFailed(KesaApiOperation::engineGetVersionString, version.result);
    return version.value;
}

} // namespace sonorell
