#pragma once

#include "engine_binding/kesa_platform.h"
#include "engine_binding/native/kesa_native_api_handle.h"
#include "engine_binding/native/kesa_native_engine.h"
#include "engine_binding/native/kesa_native_platform.h"
#include "engine_binding/native/kesa_native_platform_filesystem_handler.h"
#include "engine_binding/native/kesa_native_playback_stack.h"
#include "support/engine_sim.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace sonorell::testing {

// Pages of the test content in tests/data/engine.
inline const QUuid kForestProject{QStringLiteral("6a1f0c2e-58b1-4c3e-9f0a-1d2b3c4d5e60")};
inline const QUuid kRelaxed{QStringLiteral("11111111-2222-4333-8444-555555555501")};
inline const QUuid kAction{QStringLiteral("11111111-2222-4333-8444-555555555502")};
inline const QUuid kCombat{QStringLiteral("11111111-2222-4333-8444-555555555601")};
inline const QUuid kCalm{QStringLiteral("11111111-2222-4333-8444-555555555602")};
inline const QUuid kVictory{QStringLiteral("11111111-2222-4333-8444-555555555603")};
inline const QUuid kSwordHit{QStringLiteral("11111111-2222-4333-8444-555555555701")};

// A fresh stand-in with a stopped clock, reached through the real binding.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { prepareEngineSim(); }

    // Platform, resources folder and a started engine, as the program brings them up.
    void startEngine()
    {
        ASSERT_EQ(KesaNativePlatform().startup(), KesaNativeApiCallResult::success);
        ASSERT_EQ(KesaNativePlatformFilesystemHandler().setResourcesDirectory(engineContentDirectory()),
                  KesaNativeApiCallResult::success);
        m_engine = std::make_unique<KesaNativeEngine>(m_engineHandle, 2, 48000, 1024);
        ASSERT_EQ(m_engine->startup(), KesaNativeApiCallResult::success);
    }

    // The same through the program's platform object, which also hands over the host API.
    void startEngineThroughPlatform()
    {
        KesaPlatform::instance().startup();
        KesaPlatform::instance().filesystemHandler().setResourcesDirectory(engineContentDirectory());
        m_engine = std::make_unique<KesaNativeEngine>(m_engineHandle, 2, 48000, 1024);
        ASSERT_EQ(m_engine->startup(), KesaNativeApiCallResult::success);
    }

    KesaNativePlaybackStack createStack(bool stackFlag = false)
    {
        const auto created = m_engine->createPlaybackStackFactory().create(stackFlag);
        EXPECT_EQ(created.result, KesaNativeApiCallResult::success);
        return KesaNativePlaybackStack(KesaNativeApiHandle::box(created.value));
    }

    // Loads a project file of the test content and lets the engine report it.
    static void loadProject(const KesaNativePlaybackStack& stack, const QString& fileName)
    {
        ASSERT_EQ(stack.loadProject(fileName), KesaNativeApiCallResult::success);
        KESASIM(kesasim_advance)(0);
    }

    static quint64 createPlayback(const KesaNativePlaybackStack& stack, const QUuid& page)
    {
        const auto created = stack.createPlayback(page);
        EXPECT_EQ(created.result, KesaNativeApiCallResult::success);
        EXPECT_NE(created.value, 0u);
        return created.value;
    }

    static int state(quint64 playback) { return KESASIM(kesasim_playback_state)(playback); }

    KesaNativeApiHandleBox m_engineHandle = KesaNativeApiHandle::box();
    std::unique_ptr<KesaNativeEngine> m_engine;
};

} // namespace sonorell::testing
