// One SelectLocal on the engine stand-in: a new page playback for the location, its four
// soundboard parameters, balanced volumes over 8 layers and the page selection. This is the
// engine's share of the time from a tap on a location button to the sound; the pipeline's
// 50 ms tick comes on top.
#include "common/entities/local.h"
#include "common/models/alias/local_alias.h"
#include "common/repositories/situation/situation_repository.h"
#include "common/services/local_playback/local_commands.h"
#include "common/services/playback_factory/locals_playback_factory.h"
#include "common/utils/task_utils.h"
#include "engine_stand_in.h"
#include "engine_binding/kesa_platform.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/kesa_playback_stack_factory.h"
#include "engine_binding/native/kesa_native_api.h"
#include "engine_binding/native/kesa_native_api_handle.h"
#include "engine_binding/native/kesa_native_engine.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "support/flat_layer.h"
#include "support/virtual_timers.h"

#include <QCoreApplication>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

using namespace sonorell;

namespace {

constexpr int kLayers = 8;
const QString kPage = QStringLiteral("33333333-4444-4555-8666-777777777000");

struct EngineSetup {
    bench::EngineStandIn standIn;
    std::shared_ptr<LocalsPlaybackFactory> playbacks;

    EngineSetup()
    {
        const auto stack = standIn.factory->create(QStringLiteral("locals"), false);
        waitForTask(stack->loadPages({ { QStringLiteral("locations.kesamodel"), QUuid(kPage) } }));
        playbacks = std::make_shared<LocalsPlaybackFactory>(stack);
    }
};

EngineSetup& setup()
{
    static EngineSetup instance;
    return instance;
}

std::shared_ptr<Local> makeLocal(tests::VirtualTimers& timers)
{
    std::vector<Layer> layers;
    for (int i = 0; i < kLayers; ++i) {
        layers.push_back(tests::flatLayer(i, 0.1 * (i + 1)));
    }
    const AssetVariantFields fields { UuidValue(QStringLiteral("loc-0")), std::optional<qint64>(5),
        QStringLiteral("hash"), QStringLiteral("PC-loc-0"), QStringLiteral("harbour") };
    LocalAsset asset(fields, QStringLiteral("harbour"), std::nullopt,
        { LocalSituation(QStringLiteral("relaxed"), UuidValue(kPage), layers) });
    const AliasModel model({ .name = QStringLiteral("harbour"),
        .tags = { QStringLiteral("aliasProductionCode=L-0"), QStringLiteral("universe=Sea") },
        .assetVariantProductionCode = QStringLiteral("PC-loc-0") });
    return Local::create(LocalConfig(QStringLiteral("L-0"), 0),
        LocalAlias::fromAlias(Alias(model, std::make_shared<const LocalAsset>(std::move(asset)))), timers);
}

void BM_SelectLocal(benchmark::State& state)
{
    tests::VirtualTimers timers;
    const SituationRepository situations;
    const Situation relaxed = *situations.situationWithId(QStringLiteral("relaxed"));
    for (auto _ : state) {
        state.PauseTiming();
        // A location without playback, so that each run makes one as a first tap does.
        const auto local = makeLocal(timers);
        SelectLocal command(
            4000, [] { return 1; }, [] { return 0.5; }, TargetCurves::defaults(), setup().playbacks, local,
            relaxed);
        state.ResumeTiming();

        waitForTask(command.execute());

        state.PauseTiming();
        command.currentPlayback()->destroy();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectLocal);

} // namespace

int main(int argc, char** argv)
{
    return bench::runEngineBenchmarks(argc, argv, [] { setup(); });
}
