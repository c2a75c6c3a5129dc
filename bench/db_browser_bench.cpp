// The database browser on its largest table: "AliasSchema" with 10,000 rows on an encrypted
// database file, read and built into the tree's item model in one pass, and the viewer's first
// paint of that tree in a shown window.
#include "bench_db.h"
#include "smoke.h"

#include "common/models/alias/alias_schema.h"
#include "common/widgets/theme/app_theme.h"
#include "core/global_data/global_data.h"
#include "features/drawer/utils/db_table_model.h"
#include "features/drawer/utils/db_table_reader.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

using namespace sonorell;

namespace {

const int kRows = bench::sized(10'000, 1'000);

// Both statics are set up on the first call, and later calls return the same database. The order
// matters: the lambda that initializes the flag writes to the database, so the database has to be
// constructed first. Being static, it can be used in the lambdas without a capture.
bench::BenchDb& filledDb()
{
    static bench::BenchDb database;
    static const bool filled = [] {
        database.db->write([] {
            for (int i = 0; i < kRows; ++i) {
                // Padding to five digits makes text order equal numeric order: 42 gives LOC-00042,
                // which sorts before LOC-00100.
                const QString code = QStringLiteral("LOC-%1").arg(i, 5, 10, QLatin1Char('0'));
                database.db->addOrReplace(AliasSchema({ .aliasProductionCode = code,
                    .name = QStringLiteral("Location ") + QString::number(i),
                    .tags = { QStringLiteral("aliasProductionCode=") + code, QStringLiteral("universe=Sea"),
                        QStringLiteral("category=Factory") },
                    .assetVariantProductionCode = QStringLiteral("PC-") + code }));
            }
        });
        return true;
    }();
    Q_UNUSED(filled);
    return database;
}

// Times reading and model building together. Subtracting the result of readOnly() leaves roughly
// the cost of building the model.
void readIntoModel(benchmark::State& state)
{
    Db& db = *filledDb().db;
    for (auto _ : state) {
        const QList<OrderedTextMap> rows = DbTableReader::read(db, QStringLiteral("AliasSchema"));
        std::unique_ptr<QStandardItemModel> model = DbTableModel::build(QStringLiteral("AliasSchema"), rows);
        benchmark::DoNotOptimize(model->rowCount());
    }
    // A plain counter, reported as it is and not divided by the iterations.
    state.counters["rows"] = kRows;
}

void readOnly(benchmark::State& state)
{
    Db& db = *filledDb().db;
    for (auto _ : state) {
        const QList<OrderedTextMap> rows = DbTableReader::read(db, QStringLiteral("AliasSchema"));
        benchmark::DoNotOptimize(rows.size());
    }
}

// The model is built once, outside the loop, so reading the table is not counted. Each pass does
// count creating, showing, painting and destroying a new view.
void firstPaint(benchmark::State& state)
{
    Db& db = *filledDb().db;
    const std::unique_ptr<QStandardItemModel> model = DbTableModel::build(
        QStringLiteral("AliasSchema"), DbTableReader::read(db, QStringLiteral("AliasSchema")));
    for (auto _ : state) {
        QTreeView tree;
        tree.setHeaderHidden(true);
        tree.resize(800, 700);
        // The view does not take ownership of the model, so one model serves every pass. It is
        // declared outside the loop and outlives each view.
        tree.setModel(model.get());
        tree.show();
        // show() alone may leave painting to a later event, whereas repaint() paints at once,
        // within the measured pass. It has an effect only on a visible widget, so it must follow
        // show().
        tree.repaint();
        benchmark::DoNotOptimize(tree.isVisible());
    }
}

BENCHMARK(readOnly)->Name("aliasTableRowMaps")->Unit(benchmark::kMillisecond);
BENCHMARK(readIntoModel)->Name("aliasTableIntoModel")->Unit(benchmark::kMillisecond);
BENCHMARK(firstPaint)->Name("aliasTreeFirstPaint")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Filled before any measurement.
    return sonorell::bench::runWidgetBenchmarks(argc, argv, [] { filledDb(); });
}
