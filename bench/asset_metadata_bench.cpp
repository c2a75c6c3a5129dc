// A preset's content into the engine stand-in: 8 locations, 12 sounds and 16 globals turned into
// entries, their page locations looked up and their pages loaded, as a preset is opened; and the
// difference reload when a preset with two other slots (a location and a sound) follows; and the
// same full load as the asset metadata holder runs it, from its load event to its loaded state. The
// content is installed as the installer leaves it: aliases and variants on an encrypted database
// file, one model file per asset in "<asset id>/<asset name>.kesamodel".
#include "bench_db.h"
#include "common/blocs/asset_metadata/asset_metadata_bloc.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/file_manager/asset_file_manager.h"
#include "common/data_providers/global_asset/db_global_asset_data_provider.h"
#include "common/data_providers/local_asset/db_local_asset_data_provider.h"
#include "common/data_providers/sound_asset/db_sound_asset_data_provider.h"
#include "common/persistence/db.h"
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "common/repositories/asset_metadata/global_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/location_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/music_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/sound_asset_metadata_repository.h"
#include "common/services/kesa_integration/kesa_integration_service.h"
#include "common/utils/task_utils.h"
#include "core/startup/db_startup.h"
#include "engine_binding/native/kesa_native_api.h"
#include "engine_stand_in.h"
#include "support/memory_secure_store.h"
#include "utils/bloc/state_wait.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

using namespace sonorell;

namespace {

// The benchmarks share one lazily built Setup, which installs generated content in a temporary
// directory and a database and creates the repositories over them. In the two benchmarks that call
// the repositories directly, PresetSlots names the alias codes, entriesAndPageLocations turns them
// into entries and then into page locations, and the repositories load or reload those pages. The
// holder benchmark drives the same repositories through the facade instead. As loaded pages
// outlive a benchmark in the shared Setup, each one ends by unloading them so that the next begins
// with none.
constexpr int kLocations = 8;
constexpr int kSounds = 12;
constexpr int kGlobals = 16;
const QString kUniverse = QStringLiteral("Sea");

// Stable ids, so that runs load the same content: kind digit, then the asset's number.
QString assetId(int kind, int i)
{
    // The number is padded to twelve decimal digits, the length of a UUID's last group: kind 1 and
    // number 3 give "1a000000-0000-4000-8000-000000000003".
    return QStringLiteral("%1a000000-0000-4000-8000-%2").arg(kind).arg(i, 12, 10, QLatin1Char('0'));
}

QUuid pageUuid(int kind, int i, int page)
{
    // Ten digits for the asset and two for the page fill the last group, so page numbers must stay
    // below 100. Kind 2, asset 11, page 2 ends in "000000001102". The "b" after the kind keeps
    // page ids apart from asset ids.
    return QUuid(QStringLiteral("%1b000000-0000-4000-8000-%2%3")
                     .arg(kind)
                     .arg(i, 10, 10, QLatin1Char('0'))
                     .arg(page, 2, 10, QLatin1Char('0')));
}

QString uuidText(const QUuid& uuid)
{
    // The braces that QUuid writes by default are dropped, so the model files and the database
    // records carry page ids in the same form.
    return uuid.toString(QUuid::WithoutBraces);
}

std::vector<Layer> layers(int count)
{
    std::vector<Layer> result;
    for (int i = 0; i < count; ++i) {
        result.emplace_back(0.5, i, Formula::defaults());
    }
    return result;
}

AssetVariantFields fields(const QString& id, const QString& assetName)
{
    // The asset name must be the one passed to writeModel, since it also names the model file. The
    // id, the product code and the name tell assets apart; the number 5 and the hash are the same
    // for all of them.
    return { UuidValue(id), std::optional<qint64>(5), QStringLiteral("hash"),
        QStringLiteral("PC-") + assetName, assetName };
}

// One page is created per situation and one per density, so each location and each sound has three
// pages. Adding an element here also adds a page to every model file of that kind.
constexpr std::array<const char*, 3> kSituations { "relaxed", "mystical", "combat" };
constexpr std::array<SoundDensity, 3> kDensities { SoundDensity::low, SoundDensity::medium,
    SoundDensity::high };

struct Installed {
    // Members are destroyed in reverse order: the alias provider goes first, then the database,
    // and the content directory is removed last.
    QTemporaryDir content;
    bench::BenchDb database;
    std::shared_ptr<DbAliasDataProvider> aliases;

    void writeModel(const QString& id, const QString& assetName, const QList<QUuid>& pages, int pageLayers)
    {
        QString pageList;
        for (const QUuid& page : pages) {
            pageList += QStringLiteral(
                "%1{\"name\": \"p%2\", \"uuid\": \"%3\", \"lengthMs\": 60000, \"layers\": %4}")
                            .arg(pageList.isEmpty() ? QString() : QStringLiteral(",\n    "))
                            .arg(pageList.size())
                            .arg(uuidText(page))
                            .arg(pageLayers);
        }
        // The three values are inserted in one pass, so nothing inside the page list can be taken
        // for a placeholder. The model's own uuid is random on each run, unlike the asset and page
        // ids.
        const QString text
            = QStringLiteral("{\n  \"id\": \"%1\",\n  \"uuid\": \"%2\",\n  \"pages\": [\n    %3\n  ]\n}\n")
                  .arg(assetName, uuidText(QUuid::createUuid()), pageList);
        // QFile does not create missing directories, so the asset's directory has to exist before
        // the open. A failure here is not checked on its own; it surfaces as a failed open below.
        QDir().mkpath(content.filePath(id));
        QFile file(content.filePath(id + QLatin1Char('/') + assetName + QStringLiteral(".kesamodel")));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
            std::cerr << "cannot write the model file of " << id.toStdString() << '\n';
            std::exit(1);
        }
    }

    void addAlias(const QString& code, std::shared_ptr<const AssetVariant> variant)
    {
        // Waiting here means that each alias is stored before the next is created. The production
        // code tag is what a preset slot refers to, and the universe tag is what the globals are
        // loaded by.
        waitForTask(aliases->create(Alias(AliasModel({ .name = QStringLiteral("Name ") + code,
                                              .tags = { QStringLiteral("aliasProductionCode=") + code,
                                                  QStringLiteral("universe=") + kUniverse } }),
            std::move(variant))));
    }

    // One location and one sound more than a preset holds: the slots a changed preset swaps in.
    Installed()
    {
        aliases = std::make_shared<DbAliasDataProvider>();

        // The inclusive bound installs LOC-0 to LOC-8; LOC-8 is used only by the changed preset.
        for (int i = 0; i <= kLocations; ++i) {
            const QString id = assetId(1, i);
            const QString name = QStringLiteral("location_%1").arg(i);
            QList<QUuid> pages;
            std::vector<LocalSituation> situations;
            for (std::size_t s = 0; s < kSituations.size(); ++s) {
                // The situation takes its id from the page just appended, so the database and the
                // model file name the same page. With separately made ids, a looked-up page would
                // have no counterpart in the file.
                pages << pageUuid(1, i, int(s));
                situations.emplace_back(
                    QString::fromLatin1(kSituations[s]), UuidValue(uuidText(pages.last())), layers(8));
            }
            writeModel(id, name, pages, 8);
            addAlias(QStringLiteral("LOC-%1").arg(i),
                std::make_shared<const LocalAsset>(
                    fields(id, name), QStringLiteral("Location"), std::nullopt, std::move(situations)));
        }
        // SND-12 is the spare here. Sound pages are written with one layer, where location and
        // global pages have eight.
        for (int i = 0; i <= kSounds; ++i) {
            const QString id = assetId(2, i);
            const QString name = QStringLiteral("sound_%1").arg(i);
            QList<QUuid> pages;
            std::vector<SoundDensityLevel> levels;
            for (std::size_t d = 0; d < kDensities.size(); ++d) {
                pages << pageUuid(2, i, int(d));
                levels.emplace_back(kDensities[d], UuidValue(uuidText(pages.last())));
            }
            writeModel(id, name, pages, 1);
            addAlias(QStringLiteral("SND-%1").arg(i),
                std::make_shared<const SoundAsset>(
                    fields(id, name), QStringLiteral("Sound"), std::nullopt, std::move(levels)));
        }
        // No spare is needed: globals are chosen by universe, not by slot, so both presets bring
        // the same sixteen. The single page id is computed twice from the same arguments and
        // therefore agrees in the file and the asset.
        for (int i = 0; i < kGlobals; ++i) {
            const QString id = assetId(3, i);
            const QString name = QStringLiteral("global_%1").arg(i);
            writeModel(id, name, { pageUuid(3, i, 0) }, 8);
            addAlias(QStringLiteral("GLB-%1").arg(i),
                std::make_shared<const GlobalAsset>(fields(id, name), UuidValue(uuidText(pageUuid(3, i, 0))),
                    QStringLiteral("Global"), layers(8)));
        }
    }
};

struct Setup {
    // Declared first because the constructor body needs its content path, database and alias
    // provider, and so that it is destroyed after everything built on it.
    Installed installed;
    std::shared_ptr<KesaIntegrationService> integration;
    std::shared_ptr<LocationAssetMetadataRepository> locations;
    std::shared_ptr<SoundAssetMetadataRepository> sounds;
    std::shared_ptr<GlobalAssetMetadataRepository> globals;
    std::shared_ptr<MusicAssetMetadataRepository> musics;
    std::shared_ptr<AssetMetadataRepositoriesFacade> facade;
    PersistentStorage storage { std::make_shared<tests::MemorySecureStore>() };

    Setup()
    {
        // The library directory is set before the integration service is created and loaded, and
        // the load is waited for before the repositories are made.
        KesaNativeAPI::setLibraryDirectory(QStringLiteral(SONORELL_ENGINE_LIBRARY_DIR));
        integration = std::make_shared<KesaIntegrationService>(
            std::make_shared<AssetFileManager>(installed.content.path()));
        waitForTask(integration->load());
        const auto db = installed.database.db;
        locations = std::make_shared<LocationAssetMetadataRepository>(
            std::make_shared<DbLocalAssetDataProvider>(db), installed.aliases);
        sounds = std::make_shared<SoundAssetMetadataRepository>(
            std::make_shared<DbSoundAssetDataProvider>(db), installed.aliases);
        globals = std::make_shared<GlobalAssetMetadataRepository>(
            std::make_shared<DbGlobalAssetDataProvider>(db), installed.aliases);
        musics = std::make_shared<MusicAssetMetadataRepository>(installed.aliases);
        facade = std::make_shared<AssetMetadataRepositoriesFacade>(locations, sounds, globals, musics);
    }
};

Setup& setup()
{
    // Built once, on the first call, and kept until the process exits. main passes a callback that
    // calls this, which keeps the installation out of the benchmark functions.
    static Setup instance;
    return instance;
}

// A preset's slots; `changed` puts the spare location and the spare sound into the last slots.
struct PresetSlots {
    std::vector<LocalConfig> locations;
    std::vector<SoundConfig> sounds;

    explicit PresetSlots(bool changed)
    {
        for (int i = 0; i < kLocations; ++i) {
            // In the changed preset slot 7 gets LOC-8 instead of LOC-7, while slots 0 to 6 stay as
            // they are. Below, slot 11 gets SND-12 in the same way.
            const int asset = changed && i == kLocations - 1 ? kLocations : i;
            locations.emplace_back(QStringLiteral("LOC-%1").arg(asset), i);
        }
        for (int i = 0; i < kSounds; ++i) {
            const int asset = changed && i == kSounds - 1 ? kSounds : i;
            sounds.emplace_back(QStringLiteral("SND-%1").arg(asset), i);
        }
    }
};

template <typename Entries> QStringList assetIdsOf(const Entries& entries)
{
    // Ids keep the order of their first appearance, and an asset used by several entries is listed
    // once. Every entry must have a variant with an id, because both are read without a check.
    QStringList ids;
    for (const auto& entry : entries) {
        const QString id = entry->alias().assetVariant()->id().value().uuid();
        if (!ids.contains(id)) {
            ids << id;
        }
    }
    return ids;
}

QList<KesaPageLocation> unique(QList<KesaPageLocation> locations)
{
    // Keeps the first of equal locations and the original order, so a page shared by several
    // assets is requested once.
    QList<KesaPageLocation> result;
    for (const KesaPageLocation& location : locations) {
        if (!result.contains(location)) {
            result << location;
        }
    }
    return result;
}

// Entries, page locations and the page locations of every kind, as a preset brings them.
struct PresetPages {
    QList<KesaPageLocation> locations;
    QList<KesaPageLocation> sounds;
    QList<KesaPageLocation> globals;
};

PresetPages entriesAndPageLocations(const PresetSlots& preset)
{
    Setup& s = setup();
    // The entries have to come first, since the page lookups take the asset ids found in them.
    // Each task is waited for before the next starts, so the time measured is the sum of the
    // steps, with no overlap between kinds.
    const LocalList locals = waitForTask(s.locations->loadLocals(preset.locations));
    const SoundList sounds = waitForTask(s.sounds->loadSounds(preset.sounds));
    const GlobalList globals = waitForTask(s.globals->loadGlobals(kUniverse));
    return { unique(waitForTask(s.locations->getPageLocations(assetIdsOf(locals)))),
        unique(waitForTask(s.sounds->getPageLocations(assetIdsOf(sounds)))),
        unique(waitForTask(s.globals->getPageLocations(assetIdsOf(globals)))) };
}

void unloadAll()
{
    Setup& s = setup();
    // The first refusal skips the remaining kinds and ends the process: with pages left over,
    // later measurements would not start from an empty state.
    if (!waitForTask(s.locations->unloadPages()) || !waitForTask(s.sounds->unloadPages())
        || !waitForTask(s.globals->unloadPages())) {
        std::cerr << "the stand-in refused a removal\n";
        std::exit(1);
    }
}

void BM_LoadFullPreset(benchmark::State& state)
{
    Setup& s = setup();
    const PresetSlots preset(false);
    qsizetype pages = 0;
    for (auto _ : state) {
        // The lookup is inside the timed part, so the figure covers entries, page locations and
        // loading together.
        const PresetPages locations = entriesAndPageLocations(preset);
        pages = waitForTask(s.locations->loadPages(locations.locations)).size()
            + waitForTask(s.sounds->loadPages(locations.sounds)).size()
            + waitForTask(s.globals->loadPages(locations.globals)).size();

        // Unloading is needed so that the next run loads everything again, but it is not part of
        // the figure.
        state.PauseTiming();
        unloadAll();
        state.ResumeTiming();
    }
    // The count is overwritten in each run, so this reports the pages of the last run, not a
    // total.
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_LoadFullPreset)->Unit(benchmark::kMillisecond);

void reload(const PresetPages& pages)
{
    Setup& s = setup();
    // As in unloadAll, the first failure ends the process, so no figure is reported for a reload
    // that did not happen.
    if (!waitForTask(s.locations->reloadPages(pages.locations))
        || !waitForTask(s.sounds->reloadPages(pages.sounds))
        || !waitForTask(s.globals->reloadPages(pages.globals))) {
        std::cerr << "a reload failed\n";
        std::exit(1);
    }
}

// Each run goes to the other preset: one location and one sound project removed and loaded,
// the globals' unchanged pages left alone.
void BM_ReloadTwoChangedSlots(benchmark::State& state)
{
    const std::array<PresetSlots, 2> presets { PresetSlots(false), PresetSlots(true) };
    // Brings in the unchanged preset before timing starts, so that the first timed run, which goes
    // to presets[1], already replaces two slots instead of loading everything.
    reload(entriesAndPageLocations(presets[0]));
    std::size_t next = 1;
    for (auto _ : state) {
        reload(entriesAndPageLocations(presets[next]));
        // Alternates 1, 0, 1 and so on. Reloading the same preset twice in a row would leave no
        // slot changed.
        next = 1 - next;
    }
    unloadAll();
}
BENCHMARK(BM_ReloadTwoChangedSlots)->Unit(benchmark::kMillisecond);

// The holder in its full mode: every run stops nothing (no playbacks), empties the three stacks
// and loads them again, then empties the music stack. Without the minimum load time, so that the
// figure is the work itself.
void BM_HolderLoadsFullPreset(benchmark::State& state)
{
    Setup& s = setup();
    const PresetSlots slots(false);
    // Holds the same slots as BM_LoadFullPreset. The universe tag is included because globals have
    // no slots of their own in a preset.
    const sonorell::Preset preset(
        PresetData({ .id = UuidValue(QStringLiteral("00000000-0000-4000-8000-0000000000aa")),
            .defaultDisplayName = QStringLiteral("Bench"),
            .locals = slots.locations,
            .sounds = slots.sounds,
            .tags = { QStringLiteral("universe=") + kUniverse } }));
    AssetMetadataBloc bloc(
        s.facade, systemClock(), defaultTimeoutScheduler(), s.storage, std::chrono::milliseconds(0));
    const auto isLoaded = [](const AssetMetadataStates& current) {
        return std::holds_alternative<AssetMetadataLoadedState>(current);
    };
    for (auto _ : state) {
        // The wait is set up before the event is added, so a loaded state reached early is not
        // missed.
        QCoro::Task<std::optional<AssetMetadataStates>> loaded = waitForState(bloc, isLoaded);
        bloc.add(AssetMetadataLoadEvent(preset));
        // An empty result means that the wait ended without a loaded state, so the run cannot be
        // counted.
        if (!waitForTask(std::move(loaded))) {
            std::cerr << "the holder closed\n";
            std::exit(1);
        }
    }
    // The holder works on the shared repositories through the facade, so the pages it loaded can
    // be removed here directly.
    unloadAll();
}
BENCHMARK(BM_HolderLoadsFullPreset)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runEngineBenchmarks(argc, argv, [] { setup(); });
}
