// The content library's asset list over a large library: 10,000 aliases of skins in 40
// universes (one in ten without universe), the universes loaded. Counting the aliases per
// category, grouping them by universe, filtering them by a search text, and the list screen
// building its rows for a new search text, as a keystroke in its search field does.
#include "bench_db.h"
#include "smoke.h"

#include "common/blocs/universe/universe_bloc.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/skin_asset/db_skin_asset_data_provider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/models/skin_asset/skin_asset.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/repositories/universe/universe_repository.h"
#include "common/utils/task_utils.h"
#include "common/widgets/theme/app_theme.h"
#include "core/global_data/global_data.h"
#include "features/drawer/view/content_library/content_library_asset_list_screen.h"
#include "features/drawer/view/content_library/content_library_category.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace sonorell;

namespace {

// Measures library operations on generated aliases and universes. Three benchmarks pass vectors in
// memory straight to the category functions; the fourth stores the same data in a database and
// drives the real screen over it. Aliases and universes are linked only by the tag text from
// universeTag, so both generators must keep using it.
const int kAliases = bench::sized(10'000, 1'000);
constexpr int kUniverses = 40;

QString universeTag(int n)
{
    // Two digits with a leading zero: 7 becomes "U07".
    return QStringLiteral("U%1").arg(n, 2, 10, QLatin1Char('0'));
}

std::vector<Universe> makeUniverses()
{
    std::vector<Universe> universes;
    for (int n = 0; n < kUniverses; ++n) {
        // Priorities run from 0 to 6 and repeat, so several universes share each one and priority
        // alone does not give a full order.
        universes.push_back(Universe({ .id = UuidValue(QStringLiteral("u-%1").arg(n)),
            .tagsAsStrings = QStringList { QStringLiteral("universe=") + universeTag(n),
                QStringLiteral("displayPriority=%1").arg(n % 7) },
            .defaultDisplayName = QStringLiteral("Universe %1").arg(n) }));
    }
    return universes;
}

std::vector<Alias> makeAliases()
{
    // All aliases point to this one asset, which is why buildRows has only a single skin to store.
    const auto asset = std::make_shared<const SkinAsset>(
        AssetVariantFields { UuidValue(QStringLiteral("sk-bench")), 5, QStringLiteral("hash"), std::nullopt,
            QStringLiteral("Bench") },
        QStringLiteral("Bench"), 0.4,
        std::vector<SkinColors> { SkinColors(QStringLiteral("112233"), QStringLiteral("445566")) });
    std::vector<Alias> aliases;
    aliases.reserve(kAliases);
    for (int n = 0; n < kAliases; ++n) {
        QStringList tags { QStringLiteral("aliasProductionCode=SKN-%1").arg(n) };
        // As 40 is a multiple of 10, the aliases left without a universe are exactly those that
        // would fall to U00, U10, U20 and U30. Those four universes have no aliases; the other 36
        // share the rest.
        if (n % 10 != 0) {
            tags << QStringLiteral("universe=") + universeTag(n % kUniverses);
        }
        // Numbers divisible by 13, zero included, are "red": 770 of 10,000 aliases.
        aliases.push_back(Alias(
            AliasModel(
                { .name = QStringLiteral("Skin %1 of the %2 hills").arg(n).arg(n % 13 ? "green" : "red"),
                    .tags = tags }),
            asset));
    }
    return aliases;
}

void countPerCategory(benchmark::State& state)
{
    // The data is built before the loop and so is not timed; DoNotOptimize keeps the compiler from
    // dropping the unused result.
    const std::vector<Alias> aliases = makeAliases();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ContentLibraryCategories::countPerCategory(aliases));
    }
}

void groupByUniverse(benchmark::State& state)
{
    const std::vector<Alias> aliases = makeAliases();
    const std::vector<Universe> universes = makeUniverses();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ContentLibraryCategories::buildGroups(aliases, universes));
    }
}

void filterBySearch(benchmark::State& state)
{
    const std::vector<Alias> aliases = makeAliases();
    for (auto _ : state) {
        // The names contain "red" in lower case, while this text has a capital and surrounding
        // spaces, as a user might type it.
        benchmark::DoNotOptimize(ContentLibraryCategories::filterAndSort(aliases, QStringLiteral("  Red ")));
    }
}

// The list screen over the aliases stored in an encrypted database, its rows built anew for each
// search text: every alias, then the one in thirteen of the red hills.
void buildRows(benchmark::State& state)
{
    // Created before the providers, two of which are given no database, and destroyed after them
    // and the screen.
    bench::BenchDb db;
    const std::vector<Alias> aliases = makeAliases();
    const std::vector<Universe> universes = makeUniverses();
    auto skins = std::make_shared<DbSkinAssetDataProvider>(db.db);
    // The cast holds because makeAliases gives every alias a SkinAsset.
    waitForTask(skins->create(
        QStringLiteral("sk-bench"), static_cast<const SkinAsset&>(*aliases.front().assetVariant())));
    auto aliasData = std::make_shared<DbAliasDataProvider>();
    for (const Alias& alias : aliases) {
        waitForTask(aliasData->create(alias));
    }
    auto universeData = std::make_shared<DbUniverseDataProvider>();
    for (const Universe& universe : universes) {
        waitForTask(universeData->create(universe.id()->uuid(), universe));
    }
    // The scope is filled before the screen is constructed, since the screen receives its
    // repository and bloc through it.
    auto scope = std::make_shared<AppScope>();
    scope->provide<IAliasRepository>(std::make_shared<AliasRepository>(aliasData));
    auto universeBloc = std::make_shared<UniverseBloc>(std::make_shared<UniverseRepository>(universeData));
    scope->provide(universeBloc);
    ContentLibraryAssetListScreen screen(scope, ContentLibraryCategory::skins);
    screen.resize(800, 700);
    // The search field may not exist yet after construction, so events are processed until it
    // does; setText below would otherwise go through a null pointer.
    while (!screen.searchField()) {
        QCoreApplication::processEvents();
    }
    int step = 0;
    for (auto _ : state) {
        // QLineEdit signals a change only when the text differs, so the text alternates between
        // "red" and empty. Setting the same text each time would measure almost nothing.
        screen.searchField()->setText(step++ % 2 == 0 ? QStringLiteral("red") : QString());
    }
    // Read once after the loop, so it describes the last search: after four runs the text is
    // empty, after a single run it is "red".
    state.counters["rows"] = static_cast<double>(screen.listedLines().size());
    universeBloc->close();
}

} // namespace

BENCHMARK(countPerCategory)->Unit(benchmark::kMillisecond);
BENCHMARK(groupByUniverse)->Unit(benchmark::kMillisecond);
BENCHMARK(filterBySearch)->Unit(benchmark::kMillisecond);
// A fixed number of runs replaces the library's own choice, because each one rebuilds the rows of
// a large list.
BENCHMARK(buildRows)->Unit(benchmark::kMillisecond)->Iterations(bench::sized(4, 1));

int main(int argc, char** argv)
{
    return sonorell::bench::runWidgetBenchmarks(argc, argv);
}
