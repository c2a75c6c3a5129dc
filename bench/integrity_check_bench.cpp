// The database integrity check that every content update runs first, over an installed library
// of 2,000 aliases with their variant records and folders.
#include "installed_library.h"
#include "smoke.h"

#include "common/services/asset_integrity/doctor/sr_doctor_factory.h"
#include "common/services/asset_integrity/health_check/sr_health_check_data_provider.h"
#include "common/services/asset_integrity/health_check/sr_health_check_factory.h"
#include "common/services/asset_integrity/sr_asset_integrity_service.h"
#include "support/log_capture.h"
#include "support/test_exception_handler.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace sonorell;
using namespace sonorell::bench;

namespace {

// Builds the installed library and the check's collaborators once, then times the database check
// alone, since only the loop over the state is measured. Each run waits for the service's task and
// compares its result with that of a consistent library. Locals go away in reverse order, so the
// library, whose destructor puts the previous content path back, outlives the data provider and
// the service.
void BM_DatabaseIntegrityCheck2000Aliases(benchmark::State& state)
{
    tests::InitialisedLogCapture log;
    tests::TestExceptionHandler handler;
    InstalledLibrary library;
    const auto dataProvider = std::make_shared<SRHealthCheckDataProvider>(
        library.parts.repository, library.parts.service, library.parts.factory, library.musicMaps);
    const SRHealthCheckFactory checks(dataProvider, nullptr);
    const SRDoctorFactory doctor(dataProvider);
    const std::shared_ptr<SRAssetIntegrityService> service = SRAssetIntegrityService::create();
    for (auto _ : state) {
        const std::shared_ptr<SRIAssetIntegrityServiceResult> result
            = waitForTask(service->runDbIntegrityCheck());
        // Both the state and the exact counts must match, so that no time is reported for a
        // library with findings.
        if (result->getResult() != SRIHealthCheckResultState::passed
            || result->getShortString() != "F:0, PwW:0, ExOk:0, ExF:0") {
            state.SkipWithError(
                ("the library is not consistent: " + result->getShortString()).toStdString().c_str());
            // SkipWithError does not leave a range-based loop by itself; the break does.
            break;
        }
    }
}
// A fixed count, five checks or one in a smoke run, keeps the benchmark library from choosing its
// own.
BENCHMARK(BM_DatabaseIntegrityCheck2000Aliases)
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
