// The map step of a content update: reading a 20,000-row public map file and a 500-row private
// one, and merging their entries into the table; and the end of an install run that installed
// three public maps, which rebuilds the table on an encrypted database file.
#include "bench_db.h"
#include "smoke.h"

#include "common/constants/app_switches.h"
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/services/asset_integrity/doctor/sr_doctor_factory.h"
#include "common/services/asset_integrity/health_check/sr_health_check_data_provider.h"
#include "common/services/asset_integrity/health_check/sr_health_check_factory.h"
#include "common/services/asset_integrity/sr_asset_integrity_service.h"
#include "common/services/content_install_service/loc_sit_music_map_install_worker.h"
#include "common/services/content_install_service/private_sr_map_reader.h"
#include "common/utils/file/directory_extension.h"
#include "common/utils/file/file_comparator.h"
#include "common/models/locsit_music_map/locsit_music_map_factory.h"
#include "common/models/locsit_music_map/locsit_music_map_merger.h"
#include "common/utils/app_paths.h"
#include "common/utils/csv/csv_reader.h"
#include "common/utils/task_utils.h"
#include "support/alias_service_parts.h"
#include "support/fixture_package.h"
#include "utils/logger/logger.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>

#include <benchmark/benchmark.h>

using namespace sonorell;
using namespace sonorell::bench;

namespace {

// Benchmarks the map step in two settings. In memory, mapFile() writes CSV text, readMap() parses
// it and turns the rows into entries, and the merger joins private with public entries; the first
// four benchmarks time parts of that path or all of it. On disk, MapRun puts the same kind of CSV
// into package folders and drives the install worker, where install() has to take in the packages
// before finalizeInstall() rebuilds the table. Ids and production codes follow one numbering,
// which mapFile() and catalogueResolver() must share. Both settings depend on the
// preferPrivateAssets switch, so the benchmarks that merge set it first.
constexpr int kPublicRows = 20000;
constexpr int kPrivateRows = 500;
// With three situations per location, the pairs of location and situation start over after 3 * 800
// = 2,400 rows.
constexpr int kLocations = 800;
// mapFile() picks from these with i % 3 and moves to the next location every third row, so a
// change in their number has to be made there too.
const char* const kSituations[] = { "relaxed", "mystical", "combat" };

// Unless told otherwise every tenth row names its aliases by back-end id only, so the resolver is
// asked as well.
QByteArray mapFile(int rows, int firstMusic, const char* codeSuffix, bool withIdsOnlyRows = true)
{
    // The column order here must match the order in which the loop below appends its fields.
    QByteArray csv
        = "locationAliasId,situation,musicAliasId,distance,locationAliasName,locationProductionCode,"
          "musicAliasName,musicProductionCode\r\n";
    // Row 4 of a file with firstMusic 0 and no suffix reads 100001,mystical,200004,1,"Location
    // 1",LO1,"Music, part 4",MU4. Music repeats every 1,500 rows and location with situation every
    // 2,400, so a whole combination comes back only after 12,000 rows: row 12000 names the same
    // three as row 0, with distance 3.75 instead of 0.
    for (int i = 0; i < rows; ++i) {
        const int location = (i / 3) % kLocations;
        const int music = firstMusic + i % 1500;
        const bool idsOnly = withIdsOnlyRows && i % 10 == 0;
        // The comma inside the music name is deliberate input for the parser: without the quotes
        // around it the row would have nine fields instead of eight. A row with ids only leaves
        // both code fields empty but keeps its names.
        csv += QByteArray::number(100000 + location) + ',' + kSituations[i % 3] + ','
            + QByteArray::number(200000 + music) + ',' + QByteArray::number((i % 17) * 0.25) + ",\"Location "
            + QByteArray::number(location) + "\","
            + (idsOnly ? QByteArray() : "LO" + QByteArray::number(location) + codeSuffix) + ",\"Music, part "
            + QByteArray::number(music) + "\","
            + (idsOnly ? QByteArray() : "MU" + QByteArray::number(music) + codeSuffix) + "\r\n";
    }
    return csv;
}

// Undoes the numbering of mapFile(): 200007 becomes MU7 and 100007 becomes LO7. It knows no
// suffix, so the ids-only rows of the private file resolve to codes without "-p".
LocSitMusicMapFactory::ResolveAliasId catalogueResolver()
{
    // The lambda captures nothing, so a coroutine that is still running does not depend on the
    // lambda object being alive.
    return [](std::int64_t aliasId) -> QCoro::Task<std::optional<QString>> {
        co_return aliasId >= 200000 ? QStringLiteral("MU%1").arg(aliasId - 200000)
                                    : QStringLiteral("LO%1").arg(aliasId - 100000);
    };
}

// Blocks until the factory's task has ended, which also keeps the local factory and the parsed
// rows alive for as long as the task needs them.
QList<LocSitMusicMap> readMap(const QByteArray& file, std::int64_t priority, const QString& variantName)
{
    LocSitMusicMapFactory factory;
    return waitForTask(
        factory.createFromCsv(CsvReader::parseUtf8(file), priority, variantName, catalogueResolver()));
}

// Built at the first call and then shared by all benchmarks of the process, so every one of them
// reads the same bytes.
const QByteArray& publicFile()
{
    static const QByteArray file = mapFile(kPublicRows, 0, "");
    return file;
}

// Music numbers start at 5000, beyond the public file's 0 to 1499, so no private row names the
// same music as a public one.
const QByteArray& privateFile()
{
    static const QByteArray file = mapFile(kPrivateRows, 5000, "-p");
    return file;
}

// The CSV layer alone; the difference to the next benchmark is the cost of making entries and
// resolving ids.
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
        // One entry is expected per row, so reading must also keep the rows from 12000 on, which
        // repeat an earlier location, situation and music.
        if (entries.size() != kPublicRows) {
            state.SkipWithError("rows lost");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPublicRows);
}
BENCHMARK(BM_ParseAndReadMapFile20000Rows)->Unit(benchmark::kMillisecond);

// Both lists are read before the loop, so only the merge is timed.
void BM_Merge20000PublicWith500Private(benchmark::State& state)
{
    const auto publicEntries = readMap(publicFile(), 10, QStringLiteral("public"));
    const auto privateEntries = readMap(privateFile(), -99, QStringLiteral("private"));
    // Set here and not left to an earlier benchmark: a filter may run this one alone, and a MapRun
    // turns the switch off when it goes.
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

constexpr int kRunMaps = 3;
// Enough rows to reach all 800 locations in each situation (2,400 rows), yet below the 12,000
// after which a file repeats itself.
constexpr int kRunMapRows = 5000;

// An alias model of the back end for a map: the tags the worker and the checks read.
AliasModel mapAliasModel(qint64 aliasId, std::optional<qint64> variantId, const QString& code, int priority)
{
    // The private map passes id 0 and no variant, which gives a null id, a null variant id and the
    // fixed code PRIV-MAP. A public map with variant 700 gets AV700, the same code its .srasset
    // file carries.
    return AliasModel::fromJson(
        Json { { "id", aliasId > 0 ? Json(aliasId) : Json() }, { "name", "Map " + code.toStdString() },
            { "tags",
                Json::array({ "aliasProductionCode=" + code.toStdString(), "metaType=srmap",
                    "srmapPriority=" + std::to_string(priority) }) },
            { "assetVariantId", variantId ? Json(*variantId) : Json() },
            { "assetVariantProductionCode", variantId ? "AV" + std::to_string(*variantId) : "PRIV-MAP" },
            { "packageIds", Json() } });
}

// A run's surroundings: the alias service over the data providers of an encrypted database file,
// the integrity service with the registered checks, one stored private map of 500 rows, and
// three unpacked public map packages of 5,000 rows each over the same locations. Their rows name
// aliases by production code: the run has no catalogue to resolve back-end ids.
class MapRun {
public:
    MapRun()
    {
        appSwitches().preferPrivateAssets = true;
        const auto checkData = std::make_shared<SRHealthCheckDataProvider>(
            parts.repository, parts.service, parts.factory, std::make_shared<LocSitMusicRepository>(table));
        // The two factory objects are not used again below; constructing them is all this set-up
        // needs from them.
        SRHealthCheckFactory checks(checkData, nullptr);
        SRDoctorFactory doctor(checkData);
        SRAssetIntegrityService::create();

        waitForTask(parts.repository->saveAlias(Alias(mapAliasModel(0, std::nullopt, "MAP-PRIV", 1),
            std::make_shared<const LocSitMusicMapAsset>(
                std::nullopt, std::nullopt, QStringLiteral("PRIV-MAP"), "private", "private"))));
        // The folder is named after the asset's production code, PRIV-MAP, as saved with the alias
        // above. Without ids-only rows every code in this file ends in "-p", which the check after
        // the finalize benchmark relies on.
        tests::FixturePackage()
            .file("map.csv", mapFile(kPrivateRows, 5000, "-p", false))
            .writeFolder(parts.contentPath() + QStringLiteral("/private/PRIV-MAP"));

        // Map i has variant 700 + i, priority 10 + i and music from 1000 * i on. Neighbouring maps
        // therefore share 500 music codes, for example 1000 to 1499 in maps 0 and 1, but no full
        // combination of location, situation and music.
        for (int i = 0; i < kRunMaps; ++i) {
            const qint64 variantId = 700 + i;
            const QString hash = QStringLiteral("h%1").arg(variantId);
            const QString code = QStringLiteral("MAP-%1").arg(i);
            m_models << mapAliasModel(600 + i, variantId, code, 10 + i);
            const QString folder = tests::FixturePackage()
                                       .json("map.srasset",
                                           Json { { "meta",
                                               { { "documentType", "asset" }, { "documentFormatVersion", 1 },
                                                   { "assetType", "meta" },
                                                   { "productionCode", "AV" + std::to_string(variantId) },
                                                   { "variantName", code.toStdString() },
                                                   { "assetName", code.toStdString() } } } })
                                       .file("map.csv", mapFile(kRunMapRows, 1000 * i, "", false))
                                       .writeFolder(m_packages.filePath(hash));
            QStringList files = DirectoryExtension::getSubFiles(folder);
            // The .srasset first, as the install service hands a package over.
            std::sort(files.begin(), files.end(),
                [](const QString& a, const QString& b) { return srcontainerSubFolderSorter(a, b) < 0; });
            // Kept in step with m_models: install() pairs the two lists by index.
            m_packagesByHash.append({ hash, files });
            waitForTask(parts.service->saveDownloadedAssetVariantFileHashAndId(hash, variantId));
        }
        waitForTask(parts.service->saveDownloadedOwnedAliasModels(m_models));
    }
    // The switch outlives this object, so it is put back for whatever runs next.
    ~MapRun() { appSwitches().preferPrivateAssets = false; }

    // Every package of the run through the worker.
    void install()
    {
        for (int i = 0; i < kRunMaps; ++i) {
            const auto& [hash, files] = m_packagesByHash[i];
            const auto candidate
                = std::make_shared<DownloadedInstallCandidate>(m_models[i], std::nullopt, hash);
            // Runs once per iteration on the same packages, so a repeated install has to report
            // installed as well. files.first() is the .srasset only because the constructor sorted
            // the list.
            if (waitForTask(worker->install(candidate, hash, files.first(), files))
                != InstallResult::installed) {
                throw SRException(QStringLiteral("map not installed: ") + hash);
            }
        }
    }

    // The order of these members matters: the database is made before the parts and the table
    // provider, the worker is made from both, and destruction goes the other way round, with the
    // database last.
    BenchDb database;
    tests::AliasServiceParts parts;
    std::shared_ptr<DbLocSitMusicDataProvider> table = DbLocSitMusicDataProvider::instance();
    std::shared_ptr<LocSitMusicMapInstallWorker> worker
        = std::make_shared<LocSitMusicMapInstallWorker>(parts.service, parts.maps, table, parts.aliasData,
            std::make_shared<PrivateSRMapReader>(parts.repository, parts.files, parts.service));

private:
    QTemporaryDir m_packages;
    QList<AliasModel> m_models;
    QList<std::pair<QString, QStringList>> m_packagesByHash;
};

// The end of the run alone: the private map read back from disk, the merge, and the table
// replaced in one write.
void BM_FinalizeInstallAfterThreeMapsOf5000Rows(benchmark::State& state)
{
    MapRun run;
    for (auto _ : state) {
        // The finalize step needs freshly installed maps in each iteration, but their installation
        // is not part of this figure.
        state.PauseTiming();
        run.install();
        state.ResumeTiming();
        waitForTask(run.worker->finalizeInstall());
    }
    const std::vector<LocSitMusicMap> rows = waitForTask(run.table->getAll());
    // An empty table fails here too, since none_of holds for an empty range. Public codes never
    // end in "-p", so one such row shows that the private map was merged in.
    if (std::none_of(rows.begin(), rows.end(),
            [](const LocSitMusicMap& row) { return row.locationAliasProductionCode().endsWith("-p"); })) {
        state.SkipWithError("the private map's rows are missing");
    }
    // 3 * 5,000 public rows and 500 private ones: 15,500 items per iteration.
    state.SetItemsProcessed(state.iterations() * (kRunMaps * kRunMapRows + kPrivateRows));
}
// The count is fixed when the benchmark is registered, before main() runs, so the smoke variable
// has to be in the environment at program start.
BENCHMARK(BM_FinalizeInstallAfterThreeMapsOf5000Rows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::sized(5, 1));

// The whole map part of an install run: the three packages read and checked, then the end.
void BM_MapInstallRunOfThreeMapsOf5000Rows(benchmark::State& state)
{
    // The set-up stays outside the loop and its time. Unlike above, the installs are timed, over
    // the same number of items, so the two figures can be compared.
    MapRun run;
    for (auto _ : state) {
        run.install();
        waitForTask(run.worker->finalizeInstall());
    }
    state.SetItemsProcessed(state.iterations() * (kRunMaps * kRunMapRows + kPrivateRows));
}
BENCHMARK(BM_MapInstallRunOfThreeMapsOf5000Rows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::sized(5, 1));

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The merger logs; a logger that is not started would hold every line in memory.
    QTemporaryDir logs;
    // The lambdas hold their own copies of the path and do not refer to the temporary folder
    // object. The directories are set before the logger starts.
    const QString path = logs.path();
    setAppDirectorySource({ [path] { return path; }, [path] { return path; }, [path] { return path; } });
    waitForTask(Logger::init(nullptr));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
