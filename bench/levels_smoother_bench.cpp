// One tick of a levels smoother over 20 page playbacks of 8 layers each on the engine stand-in:
// the single periodic callback that serves every moving playback when mood or intensity changes.
#include "common/utils/task_utils.h"
#include "engine_stand_in.h"
#include "engine_binding/kesa_platform.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/kesa_playback_stack_factory.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/native/kesa_native_api.h"
#include "engine_binding/native/kesa_native_api_handle.h"
#include "engine_binding/native/kesa_native_engine.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/utils/playback_levels_smoother.h"
#include "support/virtual_timers.h"

#include <QCoreApplication>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

using namespace sonorell;
using namespace std::chrono_literals;

namespace {

constexpr int kPlaybacks = 20;
constexpr int kLayers = 8;
const QUuid kRain { QStringLiteral("11111111-2222-4333-8444-555555555801") };

// The stand-in brought up as the program brings up the engine, with 20 playbacks of an 8-layer page.
struct EngineSetup {
    bench::EngineStandIn standIn;
    QList<std::shared_ptr<KesaPagePlayback>> playbacks;

    EngineSetup()
    {
        const auto stack = standIn.factory->create(QStringLiteral("locals"), false);
        const auto page
            = waitForTask(stack->loadPages({ { QStringLiteral("ambience.kesamodel"), kRain } })).at(0);
        for (int i = 0; i < kPlaybacks; ++i) {
            playbacks.append(page->createPlayback());
            playbacks.last()->selectInstant(0, {});
        }
    }
};

EngineSetup& setup()
{
    static EngineSetup instance;
    return instance;
}

void BM_LevelsSmootherTick(benchmark::State& state)
{
    const auto timers = std::make_shared<tests::VirtualTimers>();
    PlaybackLevelsSmoother smoother(timers, *timers);
    const QList<double> start(kLayers, 1.0);
    const QList<double> target(kLayers, 0.0);
    for (const auto& playback : setup().playbacks) {
        smoother.resetSmoothee(playback, target, [&] { return start; });
    }
    // A window long enough that no run of the loop reaches its end.
    smoother.scheduleTimer(std::chrono::hours(24 * 365), 50ms);
    for (auto _ : state) {
        timers->advance(50ms);
    }
    state.SetItemsProcessed(state.iterations() * kPlaybacks * kLayers);
    state.SetLabel("items: layer volumes written");
}
BENCHMARK(BM_LevelsSmootherTick);

} // namespace

int main(int argc, char** argv)
{
    return bench::runEngineBenchmarks(argc, argv, [] { setup(); });
}
