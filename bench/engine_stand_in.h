#pragma once

#include "engine_binding/kesa_platform.h"
#include "engine_binding/kesa_playback_stack_factory.h"
#include "engine_binding/native/kesa_native_api.h"
#include "engine_binding/native/kesa_native_api_handle.h"
#include "engine_binding/native/kesa_native_engine.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

namespace sonorell::bench {

// The stand-in brought up as the program brings up the engine, with the test content as resources.
struct EngineStandIn {
    KesaNativeApiHandleBox engineHandle = KesaNativeApiHandle::box();
    std::unique_ptr<KesaNativeEngine> engine;
    std::unique_ptr<KesaPlaybackStackFactory> factory;

    EngineStandIn()
    {
        KesaNativeAPI::setLibraryDirectory(QStringLiteral(SONORELL_ENGINE_LIBRARY_DIR));
        KesaPlatform::instance().startup();
        KesaPlatform::instance().filesystemHandler().setResourcesDirectory(
            QStringLiteral(SONORELL_ENGINE_CONTENT_DIR));
        engine = std::make_unique<KesaNativeEngine>(engineHandle, 2, 48000, 1024);
        if (engine->startup() != KesaNativeApiCallResult::success) {
            std::cerr << "the engine stand-in did not start\n";
            std::exit(1);
        }
        factory = std::make_unique<KesaPlaybackStackFactory>(engine->createPlaybackStackFactory());
    }
};

// The main of a benchmark over the stand-in: `prepare` runs once, outside every measurement, with
// the application's event loop in place.
inline int runEngineBenchmarks(int argc, char** argv, const std::function<void()>& prepare)
{
    QCoreApplication application(argc, argv);
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace sonorell::bench
