// The database start-up as every start runs it: preference 13 and a version-13 file holding
// 2,000 aliases with their variants and 50 presets with scenes; no repair, no migration.
#include "common/constants/environment_constants.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/services/environment/i_selected_environment_key_data_provider.h"
#include "common/utils/app_paths.h"
#include "common/utils/task_utils.h"
#include "core/startup/db_startup.h"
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

constexpr int kAliases = 2000;
constexpr int kPresets = 50;
constexpr int kScenesPerPreset = 8;

// Answers with the production environment without consulting any stored choice. Storing a key
// completes at once and changes nothing.
class Production : public ISelectedEnvironmentKeyDataProvider {
public:
    EnvironmentKey getSelectedEnvironmentKey() const override { return EnvironmentKey::production; }
    QCoro::Task<void> storeSelectedEnvironmentKey(EnvironmentKey) override { co_return; }
};

using SchemaMap = std::map<QString, DbSchemaRef>;

// Makes one value for a property that is not an object. The object case falls through to null, but
// sample() deals with objects before it calls this.
Json sampleScalar(const DbProperty& property, const QString& key)
{
    switch (property.type) {
    case DbValueType::text:
        // The primary key takes the key unchanged, so documents sampled with different keys stay
        // distinct. Other texts are built from the property name: a property "name" with key
        // preset-3 gives "name of preset-3".
        return (property.primaryKey ? key : property.name + QStringLiteral(" of ") + key).toStdString();
    case DbValueType::integer:
        return 7;
    case DbValueType::real:
        return 0.5;
    case DbValueType::boolean:
        return false;
    case DbValueType::timestamp:
        return "2024-03-01T10:00:00.000Z";
    case DbValueType::object:
        break;
    }
    return nullptr;
}

// An object of a declared type with every property filled: content of the size the real one has,
// whatever the declarations hold. Links stay empty; embedded lists get `listLength` elements.
Json sample(const DbObjectSchema& schema, const SchemaMap& schemas, const QString& key, int listLength)
{
    Json doc = Json::object();
    for (const DbProperty& property : schema.properties()) {
        const std::string name = property.name.toStdString();
        if (property.type != DbValueType::object) {
            const Json value = sampleScalar(property, key);
            // Scalar lists get the same value twice, whatever listLength is.
            doc[name] = property.list ? Json::array({ value, value }) : value;
            continue;
        }
        // at() throws if a target is not among the declared schemas. The StartupBench constructor
        // catches that and keeps the message.
        const DbObjectSchema& target = *schemas.at(property.target);
        // Objects that are not embedded are left as null or an empty list, so the recursion does
        // not follow links from one top-level object to another. It descends only into embedded
        // types.
        if (!target.isEmbedded()) {
            doc[name] = property.list ? Json::array() : Json(nullptr);
        } else if (property.list) {
            doc[name] = Json::array();
            for (int i = 0; i < listLength; ++i) {
                // Each element gets its index added to the key: preset-3 gives preset-3-0,
                // preset-3-1 and so on. The length asked for applies only to lists directly in
                // this object; lists further down get 2 elements, which keeps deep types from
                // multiplying in size.
                doc[name].push_back(sample(target, schemas, key + QLatin1Char('-') + QString::number(i), 2));
            }
        } else {
            doc[name] = sample(target, schemas, key, 2);
        }
    }
    return doc;
}

// The directory is declared first, so it is removed last, after the preferences object whose file
// lies in it.
struct StartupBench {
    QTemporaryDir dir;
    std::unique_ptr<Preferences> preferences;
    QString error;

    StartupBench()
    {
        const QString root = dir.path();
        // The lambdas hold their own copies of the path, so they do not depend on this local
        // variable once the constructor has returned.
        setAppDirectorySource({ [root] { return root + QStringLiteral("/support"); }, [root] { return root; },
            [root] { return root + QStringLiteral("/cache"); } });
        waitForTask(Logger::init(nullptr));
        // The key must be set before fill() runs, because fill() reads it back through dbKey() to
        // create the file.
        setDbKey(QByteArray(32, '\x42'));
        preferences = std::make_unique<Preferences>(dir.filePath(QStringLiteral("preferences.json")), [] {});
        waitForTask(preferences->load());
        // fill() gives the file the same version constant, so the preference and the database
        // agree when start() is measured.
        waitForTask(preferences->setSchemaVersion(DbStartup::kLatestVersion));
        // This constructor runs while a function-local static is initialized. An exception leaving
        // it would escape into the benchmark and leave the static unbuilt, so the message is kept
        // for the benchmark to report.
        try {
            fill();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    }

    // Builds the database in two steps: it first finds which alias properties can link a variant,
    // then writes all aliases and presets in a single transaction.
    void fill()
    {
        // Indexes the schemas by name, so that sample() can resolve the target of an object
        // property.
        SchemaMap schemas;
        for (const DbSchemaRef& schema : DbStartup::latestSchemaList()) {
            schemas.emplace(schema->name(), schema);
        }
        const DbObjectSchema& alias = *schemas.at(QStringLiteral("AliasSchema"));
        // Each alias links one variant of a kind in turn, as installed content does.
        std::vector<const DbProperty*> variantLinks;
        for (const DbProperty& property : alias.properties()) {
            // Selects single links to top-level objects and leaves out lists, embedded objects and
            // presets. The list must end up with at least one entry, as its size is the divisor
            // when links are handed out below.
            if (property.type == DbValueType::object && !property.list
                && !schemas.at(property.target)->isEmbedded()
                && property.target != QStringLiteral("PresetDataSchema")) {
                variantLinks.push_back(&property);
            }
        }
        // The folder matches the support directory given to setAppDirectorySource() in the
        // constructor.
        QDir().mkpath(dir.filePath(QStringLiteral("support")));
        DbConfiguration configuration;
        configuration.schemas = DbStartup::latestSchemaList();
        configuration.path = dir.filePath(QStringLiteral("support/sonorell.db"));
        configuration.schemaVersion = DbStartup::kLatestVersion;
        configuration.key = dbKey();
        // The handle is local, so it is released when fill() returns, before any measured start.
        auto db = Db::open(configuration);
        db->write([&] {
            for (int i = 0; i < kAliases; ++i) {
                const QString code = QStringLiteral("XY%1-A1").arg(100000 + i);
                Json doc = sample(alias, schemas, code, 2);
                // Takes the links in rotation: with three of them, aliases 0, 1, 2 and 3 use links
                // 0, 1, 2 and 0.
                const DbProperty& link = *variantLinks[static_cast<std::size_t>(i) % variantLinks.size()];
                // sample() left this link null, so it is replaced by a whole variant document
                // nested in the alias. Its key derives from the alias code, as in XY100003-A1-V,
                // and its own embedded lists get 4 elements.
                doc[link.name.toStdString()]
                    = sample(*schemas.at(link.target), schemas, code + QStringLiteral("-V"), 4);
                db->addDoc(alias.name(), doc);
            }
            const DbObjectSchema& preset = *schemas.at(QStringLiteral("PresetDataSchema"));
            for (int i = 0; i < kPresets; ++i) {
                // The scene count is passed as the list length, so it applies to every embedded
                // list directly in the preset.
                db->addDoc(preset.name(),
                    sample(preset, schemas, QStringLiteral("preset-%1").arg(i), kScenesPerPreset));
            }
        });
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
    // The benchmark library may call this function several times with different iteration counts.
    // The first call builds the file, ahead of the timed loop, and later calls reuse it.
    StartupBench& bench = startupBench();
    if (!bench.error.isEmpty()) {
        // Returning before the loop reports the failure instead of timing a start on an incomplete
        // file.
        state.SkipWithError(
            ("the current schema list cannot be filled: " + bench.error.toStdString()).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts from an emptied locator holding only the environment provider, so
        // nothing registered by the previous start carries over. This and the construction of
        // DbStartup are not timed.
        ServiceLocator::resetForTesting();
        ServiceLocator::instance().registerSingleton<ISelectedEnvironmentKeyDataProvider>(
            std::make_shared<Production>());
        DbStartup startup;
        state.ResumeTiming();
        // Waits for the whole start-up to finish. The clock is still running when the DbStartup
        // object is destroyed at the end of the pass, so that is counted too.
        waitForTask(startup.start());
    }
    // Drops what the last pass left registered.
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
