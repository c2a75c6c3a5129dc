// Planning a large content update: the catalogue built from received lists, the change
// detection over fetched data, and one whole run against the loopback back end with an
// encrypted temp database.
#include "common/services/asset_metadata/catalogue_fixture.h"

#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/file_manager/file_managers.h"
#include "common/models/local_asset/local_asset.h"
#include "common/models/locsit_music_map_asset/locsit_music_map_asset.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/services/asset_metadata/orrin_asset_query.h"
#include "common/services/download/dev_content_update_info.h"
#include "common/services/download/download_service.h"
#include "smoke.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Generates a catalogue in which the index i determines an alias's code, tags, kind and installed
// state, and measures three stages on it. Received holds the lists both as JSON and as parsed
// models: the first two benchmarks pass the models directly to processing and planning, while the
// last serves the JSON from the loopback back end and lets DownloadService fetch it. Changing how
// i maps to a value affects both the received and the installed side.
constexpr int kCatalogue = 5000;
constexpr int kOwned = 3000;
constexpr int kMaps = 30;
constexpr int kInstalled = 2000;

QString code(int i)
{
    // The offset keeps the number at six digits: index 7 gives "XY100007-A1".
    return QStringLiteral("XY%1-A1").arg(100000 + i);
}

bool isMap(int i)
{
    // 3000 / 30 makes every hundredth index a map: 30 among the owned aliases, 20 among the
    // installed ones and 50 in the full catalogue.
    return i % (kOwned / kMaps) == 0;
}

QStringList aliasTags(int i)
{
    QStringList tags { QStringLiteral("aliasProductionCode=") + code(i), QStringLiteral("universe=Orrin"),
        QStringLiteral("category=Nature") };
    if (isMap(i)) {
        // Only maps get a priority, which repeats within 0 to 6: index 100 has 2 and index 200 has
        // 4.
        tags << QStringLiteral("srmapPriority=%1").arg(i % 7);
    }
    return tags;
}

const char* kind(int i)
{
    // The map test comes first because some map indexes, such as 300, are also divisible by three
    // and would otherwise become "Music".
    return isMap(i) ? "SRMap" : (i % 3 == 0 ? "Music" : "Location");
}

// The received lists of a catalogue of `count` aliases, each with a variant and an asset.
struct Received {
    QList<AliasModel> aliases;
    QList<OrrinAssetVariantReceived> variants;
    QList<OrrinAssetReceived> assets;
    // Kept after parsing because the loopback run serves these same lists as its responses.
    Catalogue json;

    explicit Received(int count)
    {
        for (int i = 0; i < count; ++i) {
            const CatalogueAlias alias { i + 1, aliasTags(i), kind(i), {},
                QStringLiteral("Forest %1").arg(i) };
            json.add(alias);
        }
        // Parsing happens in the constructor, so the benchmarks that create a Received before
        // their loop do not time it.
        for (const Json& alias : json.aliases) {
            aliases << AliasModel::fromJson(alias);
        }
        for (const Json& variant : json.variants) {
            variants << OrrinAssetVariantReceived::fromJson(variant);
        }
        for (const Json& asset : json.assets) {
            assets << OrrinAssetReceived::fromJson(asset);
        }
    }
};

// Installed as the installer leaves them; every tenth one has an older package.
Alias installed(int i)
{
    const qint64 variantId = i + 101;
    // Index 5 gives variant id 106 with hash "old", index 6 gives 107 with "h107". Maps have
    // indexes ending in 00, so none of them is outdated.
    const QString hash = i % 10 == 5 ? QStringLiteral("old") : QStringLiteral("h%1").arg(variantId);
    std::shared_ptr<const AssetVariant> variant;
    if (isMap(i)) {
        variant = std::make_shared<const LocSitMusicMapAsset>(
            variantId, hash, code(i), QStringLiteral("Standard"), QStringLiteral("Map"));
    } else {
        // The asset id is random on each call; the variant id and hash are the values that stay
        // the same between runs.
        variant = std::make_shared<const LocalAsset>(
            AssetVariantFields { UuidValue(QUuid::createUuid().toString(QUuid::WithoutBraces)), variantId,
                hash, code(i), QStringLiteral("forest") },
            QStringLiteral("Forest"), std::nullopt, std::vector<LocalSituation> {});
    }
    // The alias repeats the variant id of its asset, so the two must be changed together.
    return Alias(AliasModel({ .name = QStringLiteral("Forest %1").arg(i),
                     .tags = aliasTags(i),
                     .orrinAssetVariantId = variantId }),
        variant);
}

QList<AssetVariantDownloadLink> linksOf(const QList<OrrinAssetVariantReceived>& variants)
{
    QList<AssetVariantDownloadLink> links;
    for (const OrrinAssetVariantReceived& variant : variants) {
        // The hash appears both at the end of the link and as a field of its own, and both come
        // from the received variant.
        links << AssetVariantDownloadLink(variant.id(), variant.productionCode(),
            QStringLiteral("https://content.production.test/") + variant.hash(), variant.hash());
    }
    return links;
}

void BM_ProcessCatalogueOf5000(benchmark::State& state)
{
    InitialisedLogCapture log;
    const Received received(kCatalogue);
    for (auto _ : state) {
        // The inputs are const and built once, so every run processes identical lists.
        benchmark::DoNotOptimize(OrrinAssetMetadataService::process(
            received.aliases, received.variants, received.assets, QStringLiteral("content.production.test")));
    }
}
BENCHMARK(BM_ProcessCatalogueOf5000)->Unit(benchmark::kMillisecond);

void BM_Plan3000OwnedAgainst2000Installed(benchmark::State& state)
{
    InitialisedLogCapture log;
    const Received received(kOwned);
    const ProcessedOrrinCatalogue catalogue = OrrinAssetMetadataService::process(
        received.aliases, received.variants, received.assets, QStringLiteral("content.production.test"));
    const QList<AssetVariantDownloadLink> links = linksOf(received.variants);
    std::vector<Alias> installedAliases;
    // Indexes 0 to 1999 are installed and 0 to 2999 owned. The plan therefore meets 1000 aliases
    // not installed yet, 200 installed with an old hash and 1800 with the regular one.
    for (int i = 0; i < kInstalled; ++i) {
        installedAliases.push_back(installed(i));
    }
    for (auto _ : state) {
        const QList<AliasModel> owned = DownloadService::prepareOwnedAliases(received.aliases);
        // Sorting works in place, so each run starts from a fresh copy in the original order;
        // otherwise every run after the first would sort a sorted list. The copy is part of the
        // measured time.
        std::vector<Alias> sorted = installedAliases;
        DownloadService::sortInstalledAliases(sorted);
        benchmark::DoNotOptimize(DownloadService::planChanges(owned, links, sorted, catalogue.query));
    }
}
BENCHMARK(BM_Plan3000OwnedAgainst2000Installed)->Unit(benchmark::kMillisecond);

// The test's back end and client assembly, used outside a test.
class LoopbackRun : public CatalogueTest {
public:
    // The test base class leaves this pure virtual, so an empty body is needed to create the
    // object without a test runner.
    void TestBody() override { }
};

void BM_WholeChangeDetectionOnLoopback(benchmark::State& state)
{
    InitialisedLogCapture log;
    LoopbackRun run;
    const Received received(kOwned);
    run.serve(received.json);
    // The routes are set before the service is asked for changes. All aliases of this smaller
    // catalogue are reported as owned, which matches the planning benchmark above.
    run.backend.setRouteJson(
        QStringLiteral("/api/v1/customer/ownedAliases"), body(Json { { "aliases", received.json.aliases } }));
    Json links = Json::array();
    for (const AssetVariantDownloadLink& link : linksOf(received.variants)) {
        links.push_back(link.toJson());
    }
    run.backend.setRouteJson(QStringLiteral("/api/v1/avdl"), body(links));
    const auto repository = std::make_shared<AliasRepository>(DbAliasDataProvider::instance());
    // Stored through the repository that the service also receives, before timing starts.
    for (int i = 0; i < kInstalled; ++i) {
        waitForTask(repository->saveAlias(installed(i)));
    }
    QTemporaryDir downloads;
    DownloadService service(run.api, run.metadata, repository,
        std::make_shared<DownloadFileManager>(downloads.path()), run.platformClient, nullptr,
        std::make_shared<DevContentUpdateInfo>());
    for (auto _ : state) {
        // The loop only checks and applies nothing, so each run finds the same installed aliases.
        // Requests, parsing and database reads made by the check are included in the time.
        benchmark::DoNotOptimize(waitForTask(service.checkForChangesFiltered()));
    }
}
BENCHMARK(BM_WholeChangeDetectionOnLoopback)->Unit(benchmark::kMillisecond)->Iterations(bench::sized(3, 1));

} // namespace

int main(int argc, char** argv)
{
    // Created before the benchmarks run and alive until main returns, because the loopback run
    // relies on Qt's event handling.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
