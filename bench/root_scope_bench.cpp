// Building the root scope, which lies on the path to the first frame: the objects the start needs
// are made while the tree is built. Measured on an empty profile and on one whose database holds
// 2,000 installed aliases, each iteration on a freshly started program (the start itself is not
// measured).
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/models/alias/alias.h"
#include "common/persistence/db.h"
#include "app/root_providers.h"
#include "smoke.h"
#include "support/app_harness.h"
#include "support/log_capture.h"
#include "support/test_exception_handler.h"
#include "utils/service_locator/service_locator.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace sonorell;

namespace {

// Aliases as many updates leave them; the root scope does not read them, which is the point.
void installAliases(int count)
{
    const std::shared_ptr<DbAliasDataProvider> aliases = DbAliasDataProvider::instance();
    for (int i = 0; i < count; ++i) {
        const QString code = QStringLiteral("LB%1-A1").arg(10000 + i);
        waitForTask(aliases->create(Alias(
            AliasModel({ .name = code,
                .tags = { QStringLiteral("aliasProductionCode=") + code, QStringLiteral("universe=Sea") } }),
            nullptr)));
    }
}

void BM_BuildRootScope(benchmark::State& state)
{
    tests::InitialisedLogCapture log;
    tests::TestExceptionHandler handler;
    for (auto _ : state) {
        state.PauseTiming();
        tests::AppHarness harness;
        harness.startUp();
        installAliases(static_cast<int>(state.range(0)));
        auto above = std::make_shared<AppScope>();
        above->provide<IClock>(harness.timers());
        above->provide<ITimeoutScheduler>(harness.timers());
        above->provide(std::shared_ptr<PersistentStorage>(std::shared_ptr<void>(), &harness.storage()));
        state.ResumeTiming();

        RootProviders roots(above);
        benchmark::DoNotOptimize(roots.scope());

        state.PauseTiming();
        roots.dispose();
        harness.settle();
        harness.stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildRootScope)
    ->ArgName("aliases")
    ->Arg(0)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::sized(5, 1));

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
