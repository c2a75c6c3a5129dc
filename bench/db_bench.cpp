// Lookups, bulk adds and listings on an encrypted database file of alias-sized objects.
#include "common/persistence/db.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace sonorell;
using Json = nlohmann::ordered_json;

namespace {

// Filling, the lookup's modulus and the expected size of a listing all use this count, so they
// must change together.
constexpr int kObjects = 10000;

// The property names here must match the keys that alias() writes, since fill() hands those
// documents to this schema.
DbSchemaList aliasLikeSchemas()
{
    return {std::make_shared<const DbObjectSchema>(
        QStringLiteral("AliasSchema"), DbObjectKind::topLevel,
        std::vector<DbProperty>{db::primaryKey(QStringLiteral("aliasProductionCode")), db::text(QStringLiteral("name")),
                                db::list(QStringLiteral("tags"), DbValueType::text),
                                db::boolean(QStringLiteral("aliasIsPrivate")),
                                db::boolean(QStringLiteral("assetVariantIsPrivate")),
                                db::text(QStringLiteral("assetVariantProductionCode"), true)})};
}

// Each outer pair begins with a string, so the JSON library reads the outer braces as an object.
// The four plain strings under "tags" are not pairs and become an array.
Json alias(int i)
{
    const std::string code = "XY" + std::to_string(100000 + i) + "-A1";
    return {{"aliasProductionCode", code},
            {"name", "Forest at night with distant wolves " + std::to_string(i)},
            {"tags", {"aliasProductionCode=" + code, "universe=fantasy", "category=nature", "mood=dark"}},
            {"aliasIsPrivate", false},
            {"assetVariantIsPrivate", false},
            {"assetVariantProductionCode", code + "-V1"}};
}

// Members are destroyed in reverse order, so the database goes before the temporary directory that
// holds its file.
struct BenchDb {
    QTemporaryDir dir;
    std::unique_ptr<Db> db;

    BenchDb()
    {
        DbConfiguration configuration;
        configuration.schemas = aliasLikeSchemas();
        configuration.path = dir.filePath(QStringLiteral("bench.db"));
        configuration.schemaVersion = 1;
        configuration.key = QByteArray(32, '\x42');
        db = Db::open(configuration);
    }

    // Stores the codes XY100000-A1 to XY109999-A1 in one transaction. Each call writes the same
    // primary keys, so a caller that fills again must empty the table first.
    void fill()
    {
        db->write([&] {
            for (int i = 0; i < kObjects; ++i) {
                db->addDoc(QStringLiteral("AliasSchema"), alias(i));
            }
        });
    }
};

void BM_LookupByPrimaryKey(benchmark::State& state)
{
    BenchDb bench;
    bench.fill();
    int i = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 10000, so the first 10000 lookups hit every stored key once,
        // in scattered order: XY100000-A1, then XY107919-A1, then XY105838-A1.
        const QString key = QStringLiteral("XY%1-A1").arg(100000 + (i++ * 7919) % kObjects);
        benchmark::DoNotOptimize(bench.db->findDoc(QStringLiteral("AliasSchema"), key));
    }
}
BENCHMARK(BM_LookupByPrimaryKey)->Unit(benchmark::kMicrosecond);

void BM_BulkAdd10000InOneTransaction(benchmark::State& state)
{
    BenchDb bench;
    for (auto _ : state) {
        state.PauseTiming();
        // Empties the table with the clock stopped, so that only fill() is timed. The first pass
        // finds nothing to delete.
        bench.db->write([&] { bench.db->deleteDocsWhere(QStringLiteral("AliasSchema"), DbQuery::all()); });
        state.ResumeTiming();
        bench.fill();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_BulkAdd10000InOneTransaction)->Unit(benchmark::kMillisecond);

void BM_List10000(benchmark::State& state)
{
    BenchDb bench;
    bench.fill();
    for (auto _ : state) {
        const auto all = bench.db->queryDocs(QStringLiteral("AliasSchema"), DbQuery::all());
        // A listing of the wrong size marks the run as failed, so its time is not taken for that
        // of a full listing.
        if (all.size() != kObjects) {
            state.SkipWithError("wrong count");
        }
        benchmark::DoNotOptimize(all.data());
    }
    // Lets the library report rows per second beside the time per listing.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_List10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
