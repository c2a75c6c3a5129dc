#include "support/engine_sim.h"

#include "engine_binding/base/di_logger.h"
#include "engine_binding/kesa_engine.h"
#include "engine_binding/kesa_host_integration.h"
#include "engine_binding/kesa_platform.h"

namespace sonorell::testing {

QString engineLibraryDirectory() { return QStringLiteral(SONORELL_ENGINE_LIBRARY_DIR); }

QString engineContentDirectory() { return QStringLiteral(SONORELL_TEST_DATA_DIR) + QStringLiteral("/engine"); }

void prepareEngineSim()
{
    KesaNativeAPI::setLibraryDirectory(engineLibraryDirectory());
    KESASIM(kesasim_reset)();
    KESASIM(kesasim_set_manual_clock)(true);
}

void resetEngineBinding()
{
    if (KesaEngine::exists()) {
        KesaEngine::clearInstance(KesaEngine::instance());
    }
    KesaPlatform::resetForTesting();
    KesaHostIntegration::setPlatformChannel(nullptr);
    DILogger::resetForTesting();
}

RecordingHost::RecordingHost()
{
    m_api.size = sizeof(KesaHostApi);
    // The table holds a raw pointer to this object, so the host must outlive every library call
    // that may still post through it.
    m_api.context = this;
    m_api.postInteger = &RecordingHost::postInteger;
    m_api.postIntegerList = &RecordingHost::postIntegerList;
    m_api.postText = &RecordingHost::postText;
}

std::vector<RecordingHost::Message> RecordingHost::take()
{
    std::lock_guard lock(m_mutex);
    // Hands over the messages and leaves an empty list, so each message is returned by one take()
    // only.
    return std::exchange(m_messages, {});
}

bool RecordingHost::postInteger(void* context, std::int64_t port, std::int64_t value)
{
    auto* host = static_cast<RecordingHost*>(context);
    std::lock_guard lock(host->m_mutex);
    host->m_messages.push_back({port, {value}, std::nullopt});
    return true;
}

bool RecordingHost::postIntegerList(void* context, std::int64_t port, const std::int64_t* values, std::int32_t count)
{
    auto* host = static_cast<RecordingHost*>(context);
    std::lock_guard lock(host->m_mutex);
    // Copies the values, as the caller's array need not outlive the call.
    host->m_messages.push_back({port, std::vector<std::int64_t>(values, values + count), std::nullopt});
    return true;
}

bool RecordingHost::postText(void* context, std::int64_t port, const char* text)
{
    auto* host = static_cast<RecordingHost*>(context);
    std::lock_guard lock(host->m_mutex);
    host->m_messages.push_back({port, {}, std::string(text)});
    return true;
}

} // namespace sonorell::testing
