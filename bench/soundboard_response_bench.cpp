// How long the soundboard takes to answer, with real timers on the engine stand-in: from a tap on
// a location (the event added to the location selection) to the engine's selection of the new
// page. The location pipeline's 50 ms tick is part of it. Taps come after the previous location
// has faded out: faster taps wait for the oldest of three location selections to stop.
#include "common/entities/local.h"
#include "common/models/alias/local_alias.h"
#include "common/repositories/situation/situation_repository.h"
#include "common/services/playback_factory/locals_playback_factory.h"
#include "common/utils/task_utils.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/native/kesa_native_api.h"
#include "engine_stand_in.h"
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/blocs/fixture_repositories.h"
#include "smoke.h"
#include "support/flat_layer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

using namespace sonorell;

namespace {

const QString kPage = QStringLiteral("33333333-4444-4555-8666-777777777000");

// Publishes no scene: the board is not following one here.
class NoScenes : public StateHolder<SceneStates> {
public:
    NoScenes()
        : StateHolder("SceneBloc", SceneInitialState())
    {
    }
};

std::shared_ptr<Local> makeLocal(int buttonIndex)
{
    std::vector<Layer> layers;
    for (int i = 0; i < 8; ++i) {
        layers.push_back(tests::flatLayer(i, 0.1 * (i + 1)));
    }
    const QString code = QStringLiteral("L-%1").arg(buttonIndex);
    const AssetVariantFields fields { UuidValue(QStringLiteral("loc-%1").arg(buttonIndex)),
        std::optional<qint64>(5), QStringLiteral("hash"), QStringLiteral("PC-") + code,
        QStringLiteral("harbour") };
    LocalAsset asset(fields, QStringLiteral("harbour"), std::nullopt,
        { LocalSituation(QStringLiteral("relaxed"), UuidValue(kPage), layers) });
    const AliasModel model({ .name = QStringLiteral("harbour"),
        .tags = { QStringLiteral("aliasProductionCode=") + code, QStringLiteral("universe=Sea") },
        .assetVariantProductionCode = QStringLiteral("PC-") + code });
    return Local::create(LocalConfig(code, buttonIndex),
        LocalAlias::fromAlias(Alias(model, std::make_shared<const LocalAsset>(std::move(asset)))));
}

std::int32_t selectCalls()
{
    using CallCount = std::int32_t (*)(const char*);
    static const auto count
        = reinterpret_cast<CallCount>(KesaNativeAPI::engine().resolve("kesasim_call_count"));
    return count("KesaPlaybackStack_SelectPageInstant") + count("KesaPlaybackStack_SelectPageAdaptive");
}

// Runs the event loop until the engine was asked to select a page once more than `before`.
void waitForSelect(std::int32_t before)
{
    while (selectCalls() <= before) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
}

// Longer than the decisive fade (4000 ms) and the stop report that ends it. A shorter pause lets
// the location tapped three taps before still be fading out at the fourth tap, and the pipeline
// holds the tap until that fade has ended.
constexpr int kSettle = 5000;

void runFor(int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

struct Board {
    bench::EngineStandIn standIn;
    std::shared_ptr<KesaPlaybackStack> stack;
    NoScenes scenes;
    std::shared_ptr<testing::FixtureLocations> locations;
    std::unique_ptr<LocalSelectionBloc> selection;

    Board()
    {
        stack = standIn.factory->create(QStringLiteral("locals"), false);
        waitForTask(stack->loadPages({ { QStringLiteral("locations.kesamodel"), QUuid(kPage) } }));
        locations = std::make_shared<testing::FixtureLocations>(LocalList { makeLocal(0), makeLocal(1) });
        playbacks = std::make_shared<LocalsPlaybackFactory>(stack);
        restart();
    }

    // A new location selection that plays the first location, as after a start of the board.
    void restart()
    {
        if (selection) {
            selection->close();
            selection.reset();
            runFor(kSettle);
        }
        const Situation relaxed = *SituationRepository().situationWithId(QStringLiteral("relaxed"));
        selection = std::make_unique<LocalSelectionBloc>(
            LocalSelectionDecisiveState(locations->locals().at(0), false, relaxed, 0.5, 1), locations,
            playbacks, AppPlaybackConfig::defaults(), scenes, TargetCurves::defaults());
        const std::int32_t before = selectCalls();
        selection->add(LocalSelectionPlaybackStatePlayed());
        waitForSelect(before);
        playing = 0;
        runFor(kSettle);
    }

    std::shared_ptr<LocalsPlaybackFactory> playbacks;
    // The location the board plays: a tap on it again would select nothing.
    int playing = 0;
};

Board& board()
{
    static Board instance;
    return instance;
}

// The time from a tap to the engine's select, timed from the event to the select call.
double tapToSelect(int location)
{
    const std::int32_t before = selectCalls();
    QElapsedTimer elapsed;
    elapsed.start();
    board().selection->add(LocalSelectionDecisivelySelected(board().locations->locals().at(location)));
    waitForSelect(before);
    const double seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
    board().playing = location;
    return seconds;
}

// The first tap after the board started to play. The board is started anew before each tap but
// the first (board() leaves it just started), not after the last: nothing follows that needs it.
void BM_FirstLocationTap(benchmark::State& state)
{
    bool started = true;
    for (auto _ : state) {
        if (!started) {
            state.PauseTiming();
            board().restart();
            state.ResumeTiming();
        }
        started = false;
        state.SetIterationTime(tapToSelect(1));
    }
}
BENCHMARK(BM_FirstLocationTap)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::sized(5, 1));

// Taps one after another on one board, each after the previous location faded out.
void BM_RepeatedLocationTaps(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Lets the previous location fade out, so that no tap waits for a full pipeline.
        runFor(kSettle);
        state.ResumeTiming();
        state.SetIterationTime(tapToSelect(1 - board().playing));
    }
}
BENCHMARK(BM_RepeatedLocationTaps)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::sized(10, 1));

} // namespace

int main(int argc, char** argv)
{
    return bench::runEngineBenchmarks(argc, argv, [] { board(); });
}
