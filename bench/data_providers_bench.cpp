// What the library screens ask of the data providers on an encrypted database file: every alias
// with its linked variant, and a location found by production code.
#include "bench_db.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/local_asset/db_local_asset_data_provider.h"
#include "common/persistence/db.h"
#include "core/startup/db_startup.h"
#include "common/utils/task_utils.h"
#include "smoke.h"
#include "utils/service_locator/service_locator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace sonorell;

namespace {

// sized() picks the number, and both the filling loops and the lookup formula use it, so the codes
// asked for are ones that were stored.
const int kRecords = bench::sized(2000, 200);

// The offset keeps the number at six digits for the indices used here: 7 gives XY100007-A1.
// Aliases, locations and lookups all derive their codes from this one function, so equal indices
// match.
QString code(int i)
{
    return QStringLiteral("XY%1-A1").arg(100000 + i);
}

// The four layers differ only in their slot, 0 to 3.
std::vector<Layer> layers()
{
    std::vector<Layer> result;
    for (int slot = 0; slot < 4; ++slot) {
        result.emplace_back(0.8, slot, Formula::defaults(), 1.0, std::vector<double> { 0.5, 1.0, 1.5 });
    }
    return result;
}

// A location as content ships it: three situations of four layers each.
LocalAsset location(int i)
{
    // The index is padded to four decimal digits to complete the first eight-digit group of the
    // UUID: 7 gives 3f2a0007. Distinct indices up to 9999 therefore give distinct, well-formed
    // ids.
    const QString id = QStringLiteral("3f2a%1-0000-4000-8000-000000000000").arg(i, 4, 10, QLatin1Char('0'));
    std::vector<LocalSituation> situations;
    for (const char* situation : { "relaxed", "mystical", "combat" }) {
        situations.emplace_back(QString::fromLatin1(situation),
            UuidValue(QUuid::createUuid().toString(QUuid::WithoutBraces)), layers());
    }
    return LocalAsset({ UuidValue(id), i, QStringLiteral("hash-%1").arg(i), code(i) + QStringLiteral("-V1"),
                          QStringLiteral("forest_%1").arg(i) },
        QStringLiteral("Forest %1").arg(i), QStringLiteral("Wolves in the distance"), std::move(situations));
}

// The alias names its variant by the same code, ending in -V1, that location(i) carries, and also
// holds that location as its linked object, so code and link agree.
Alias alias(int i)
{
    return Alias(AliasModel({ .name = QStringLiteral("Forest at night %1").arg(i),
                     .tags = { QStringLiteral("aliasProductionCode=") + code(i),
                         QStringLiteral("universe=Orrin"), QStringLiteral("category=Nature") },
                     .assetVariantProductionCode = code(i) + QStringLiteral("-V1") }),
        std::make_shared<const LocalAsset>(location(i)));
}

void BM_ListAll2000LinkedAliases(benchmark::State& state)
{
    bench::BenchDb bench;
    const auto provider = DbAliasDataProvider::instance();
    // Filling happens before the measured loop, one awaited create per alias, so its cost stays
    // out of the result.
    for (int i = 0; i < kRecords; ++i) {
        waitForTask(provider->create(alias(i)));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(waitForTask(provider->listAll()));
    }
}
BENCHMARK(BM_ListAll2000LinkedAliases)->Unit(benchmark::kMillisecond);

void BM_LocationByProductionCodeAmong2000(benchmark::State& state)
{
    bench::BenchDb bench;
    const LocalAssetMapper mapper;
    // The locations go in through the mapper within a single write, bypassing the provider, which
    // only the lookup below needs.
    bench.db->write([&] {
        for (int i = 0; i < kRecords; ++i) {
            bench.db->add(mapper.mapToB(location(i)));
        }
    });
    const auto provider = DbLocalAssetDataProvider::instance();
    int i = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 2000 or 200, so the lookups jump about the table instead of
        // walking it in order, and meet each record once before repeating. Among 2000 records the
        // first indices are 0, 1919 and 1838.
        const QString wanted = code((i++ * 7919) % kRecords) + QStringLiteral("-V1");
        benchmark::DoNotOptimize(waitForTask(provider->getByOrrinAssetVariantProductionCode(wanted)));
    }
}
BENCHMARK(BM_LocationByProductionCodeAmong2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
