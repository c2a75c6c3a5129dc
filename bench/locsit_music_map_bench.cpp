// The map step of a content update: reading a 20,000-row public map file and a 500-row private
// one, and merging their entries into the table.
#include "common/constants/app_switches.h"
#include "common/models/locsit_music_map/locsit_music_map_factory.h"
#include "common/models/locsit_music_map/locsit_music_map_merger.h"
#include "common/utils/app_paths.h"
#include "common/utils/csv/csv_reader.h"
#include "common/utils/task_utils.h"
#include "utils/logger/logger.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace sonorell;

namespace {

constexpr int kPublicRows = 20000;
constexpr int kPrivateRows = 500;
constexpr int kLocations = 800;
const char* const kSituations[] = { "relaxed", "mystical", "combat" };

// Every tenth row names its aliases by back-end id only, so the resolver is asked as well.
QByteArray mapFile(int rows, int firstMusic, const char* codeSuffix)
{
    QByteArray csv
        = "locationAliasId,situation,musicAliasId,distance,locationAliasName,locationProductionCode,"
          "musicAliasName,musicProductionCode\r\n";
    for (int i = 0; i < rows; ++i) {
        const int location = (i / 3) % kLocations;
        const int music = firstMusic + i % 1500;
        const bool idsOnly = i % 10 == 0;
        csv += QByteArray::number(100000 + location) + ',' + kSituations[i % 3] + ','
            + QByteArray::number(200000 + music) + ',' + QByteArray::number((i % 17) * 0.25) + ",\"Location "
            + QByteArray::number(location) + "\","
            + (idsOnly ? QByteArray() : "LO" + QByteArray::number(location) + codeSuffix) + ",\"Music, part "
            + QByteArray::number(music) + "\","
            + (idsOnly ? QByteArray() : "MU" + QByteArray::number(music) + codeSuffix) + "\r\n";
    }
    return csv;
}

LocSitMusicMapFactory::ResolveAliasId catalogueResolver()
{
    return [](std::int64_t aliasId) -> QCoro::Task<std::optional<QString>> {
        co_return aliasId >= 200000 ? QStringLiteral("MU%1").arg(aliasId - 200000)
                                    : QStringLiteral("LO%1").arg(aliasId - 100000);
    };
}

QList<LocSitMusicMap> readMap(const QByteArray& file, std::int64_t priority, const QString& variantName)
{
    LocSitMusicMapFactory factory;
    return waitForTask(
        factory.createFromCsv(CsvReader::parseUtf8(file), priority, variantName, catalogueResolver()));
}

const QByteArray& publicFile()
{
    static const QByteArray file = mapFile(kPublicRows, 0, "");
    return file;
}

const QByteArray& privateFile()
{
    static const QByteArray file = mapFile(kPrivateRows, 5000, "-p");
    return file;
}

void BM_ParseMapFile20000Rows(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(CsvReader::parseUtf8(publicFile()));
    }
    state.SetItemsProcessed(state.iterations() * kPublicRows);
    state.SetBytesProcessed(state.iterations() * publicFile().size());
}
BENCHMARK(BM_ParseMapFile20000Rows)->Unit(benchmark::kMillisecond);

void BM_ParseAndReadMapFile20000Rows(benchmark::State& state)
{
    for (auto _ : state) {
        const auto entries = readMap(publicFile(), 10, QStringLiteral("public"));
        if (entries.size() != kPublicRows) {
            state.SkipWithError("rows lost");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPublicRows);
}
BENCHMARK(BM_ParseAndReadMapFile20000Rows)->Unit(benchmark::kMillisecond);

void BM_Merge20000PublicWith500Private(benchmark::State& state)
{
    const auto publicEntries = readMap(publicFile(), 10, QStringLiteral("public"));
    const auto privateEntries = readMap(privateFile(), -99, QStringLiteral("private"));
    appSwitches().preferPrivateAssets = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LocSitMusicMapMerger().merge(privateEntries, publicEntries));
    }
    state.SetItemsProcessed(state.iterations() * (kPublicRows + kPrivateRows));
}
BENCHMARK(BM_Merge20000PublicWith500Private)->Unit(benchmark::kMillisecond);

void BM_ContentUpdateMapStep(benchmark::State& state)
{
    appSwitches().preferPrivateAssets = true;
    for (auto _ : state) {
        const auto publicEntries = readMap(publicFile(), 10, QStringLiteral("public"));
        const auto privateEntries = readMap(privateFile(), -99, QStringLiteral("private"));
        benchmark::DoNotOptimize(LocSitMusicMapMerger().merge(privateEntries, publicEntries));
    }
    state.SetItemsProcessed(state.iterations() * (kPublicRows + kPrivateRows));
}
BENCHMARK(BM_ContentUpdateMapStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The merger logs; a logger that is not started would hold every line in memory.
    QTemporaryDir logs;
    const QString path = logs.path();
    setAppDirectorySource({ [path] { return path; }, [path] { return path; }, [path] { return path; } });
    waitForTask(Logger::init(nullptr));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
