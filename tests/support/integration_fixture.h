#pragma once

#include "support/raised.h"
#include "support/engine_fixture.h"

#include "common/data_providers/file_manager/asset_file_manager.h"
#include "common/exception_handling/base_exception.h"
#include "common/services/kesa_integration/kesa_integration_service.h"
#include "common/utils/task_utils.h"
#include "engine_binding/base/di_logger.h"
#include "engine_binding/kesa_engine.h"
#include "engine_binding/kesa_host_integration.h"
#include "engine_binding/kesa_platform.h"
#include "engine_binding/kesa_playback_stack.h"
#include "support/log_capture.h"

#include <functional>
#include <memory>

namespace sonorell::testing {

// The integration service over the stand-in, with the test content as the content folder and
// the program's log captured. Everything process-wide the service touches is reset around each
// test.
class IntegrationFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        resetBinding();
        // Developer mode, so that debug and trace lines are written too.
        m_log = std::make_unique<tests::InitialisedLogCapture>(true);
        m_assets = std::make_shared<AssetFileManager>(engineContentDirectory());
        m_service = std::make_shared<KesaIntegrationService>(m_assets);
    }

    void TearDown() override { resetBinding(); }

    // A fresh stand-in and binding, as in a new process.
    static void resetBinding() { resetEngineBinding(); }

    void load() { waitForTask(m_service->load()); }

    static QString raised(const std::function<void()>& call) { return tests::raisedText(call); }

    // The playback stack the program made under its symbol.
    static std::shared_ptr<KesaPlaybackStack> stack(const QString& symbol)
    {
        return KesaEngine::instance()->playbackStackFactory().get(symbol);
    }

    static KesaHandle stackHandle(const KesaPlaybackStack& stack)
    {
        return static_cast<KesaHandle>(stack.nativeStack().handle()->handle());
    }

    static int calls(const char* function) { return KESASIM(kesasim_call_count)(function); }

    // The warnings of the engine integration, without their time of day.
    QStringList kesaWarnings() const { return m_log->lines().filter(QStringLiteral("A W: [Kesa] ")); }

    std::unique_ptr<tests::InitialisedLogCapture> m_log;
    std::shared_ptr<AssetFileManager> m_assets;
    std::shared_ptr<KesaIntegrationService> m_service;
};

} // namespace sonorell::testing
