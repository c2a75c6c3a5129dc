// The database start-up as every start runs it: preference 13 and a version-13 file holding
// 2,000 aliases with their variants and 50 presets with scenes; no repair, no migration.
#include "common/constants/environment_constants.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/services/environment/i_selected_environment_key_data_provider.h"
#include "common/utils/app_paths.h"
#include "common/utils/task_utils.h"
#include "core/startup/db_startup.h"
#include "filled_database.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <map>

#include <benchmark/benchmark.h>

using namespace sonorell;
using Json = nlohmann::ordered_json;

namespace {

class Production : public ISelectedEnvironmentKeyDataProvider {
public:
    EnvironmentKey getSelectedEnvironmentKey() const override { return EnvironmentKey::production; }
    QCoro::Task<void> storeSelectedEnvironmentKey(EnvironmentKey) override { co_return; }
};

struct StartupBench {
    QTemporaryDir dir;
    std::unique_ptr<Preferences> preferences;
    QString error;

    StartupBench()
    {
        const QString root = dir.path();
        setAppDirectorySource({ [root] { return root + QStringLiteral("/support"); }, [root] { return root; },
            [root] { return root + QStringLiteral("/cache"); } });
        waitForTask(Logger::init(nullptr));
        setDbKey(QByteArray(32, '\x42'));
        preferences = std::make_unique<Preferences>(dir.filePath(QStringLiteral("preferences.json")), [] {});
        waitForTask(preferences->load());
        waitForTask(preferences->setSchemaVersion(DbStartup::kLatestVersion));
        try {
            fill();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    }

    void fill()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("support")));
        DbConfiguration configuration;
        configuration.schemas = DbStartup::latestSchemaList();
        configuration.path = dir.filePath(QStringLiteral("support/sonorell.db"));
        configuration.schemaVersion = DbStartup::kLatestVersion;
        configuration.key = dbKey();
        auto db = Db::open(configuration);
        bench::fillDatabase(*db);
    }
};

// One file and one logger for every run: the logger starts once per process.
StartupBench& startupBench()
{
    static StartupBench bench;
    return bench;
}

void BM_StartWithAVersion13File(benchmark::State& state)
{
    StartupBench& bench = startupBench();
    if (!bench.error.isEmpty()) {
        state.SkipWithError(
            ("the current schema list cannot be filled: " + bench.error.toStdString()).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ServiceLocator::resetForTesting();
        ServiceLocator::instance().registerSingleton<ISelectedEnvironmentKeyDataProvider>(
            std::make_shared<Production>());
        DbStartup startup;
        state.ResumeTiming();
        waitForTask(startup.start());
    }
    ServiceLocator::resetForTesting();
}
BENCHMARK(BM_StartWithAVersion13File)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
