/*
 * Fills a database and a content folder with a small fixed set of installed content for engine
 * tests. SetUp() prepares the engine, opens and registers the database, then stores the aliases
 * through a provider and places the model files. The static helpers build the variant records, and
 * installContent() combines them so that a test with its own start-up can use the same set without
 * this fixture. The database has to be registered before installContent() runs, because one record
 * is written to it directly.
 */
#pragma once

#include "support/content_engine_fixture.h"
#include "support/temp_db.h"

#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/models/alias/alias.h"
#include "common/models/alias/alias_schema.h"
#include "common/models/global_asset/global_asset.h"
#include "common/models/local_asset/local_asset.h"
#include "common/models/music_asset/music_asset.h"
#include "common/models/sound_asset/sound_asset.h"
#include "common/persistence/db.h"
#include "core/startup/db_startup.h"
#include "test_hooks/sr_test_manager.h"
#include "utils/service_locator/service_locator.h"

#include <memory>
#include <optional>
#include <vector>

namespace sonorell::testing {

// Installed content as the installer leaves it, on a real encrypted database file and in the
// engine's content folder: aliases, their variant records and the model files of
// tests/data/engine in "<asset id>/" (or "private/<asset id>/" for a variant without back-end id).
namespace installed {

// The id is both the variant's id in the database and the name of its content folder, so the two
// must stay the same.
inline const QString kForestId = QStringLiteral("0a000000-0000-4000-8000-000000000001");
// A private location whose model file holds the battle pages.
inline const QString kBattleId = QStringLiteral("0a000000-0000-4000-8000-000000000002");
inline const QString kSwordId = QStringLiteral("0b000000-0000-4000-8000-000000000001");
// A second sound, so that the sound stack has a difference to reload.
inline const QString kRainSoundId = QStringLiteral("0b000000-0000-4000-8000-000000000002");
inline const QString kRainId = QStringLiteral("0c000000-0000-4000-8000-000000000001");
// Used for a record only: installContent() places no model file under this id.
inline const QString kOtherRainId = QStringLiteral("0c000000-0000-4000-8000-000000000002");
inline const QString kMusicId = QStringLiteral("0d000000-0000-4000-8000-000000000001");

// The page that "SND-RAIN" and both global records refer to.
inline const QUuid kRain { QStringLiteral("11111111-2222-4333-8444-555555555801") };

// The universe an alias gets unless it names another, as "GLB-LAND" does with "Land".
inline const QString kUniverse = QStringLiteral("Sea");

} // namespace installed

// Base for tests that need content already installed when the test body starts. A subclass can
// bring another database by overriding openDatabase(); the rest of the set-up stays the same.
class InstalledContentFixture : public ContentEngineFixture {
public:
    // The content below, laid out in `contentFolder` and stored through `aliases` into the
    // registered database, for a start-up that brings its own database and content folder.
    static void installContent(const QString& contentFolder, DbAliasDataProvider& aliases);

protected:
    void SetUp() override
    {
        ContentEngineFixture::SetUp();
        openDatabase();
        // A fatal assertion in a called function returns only from that function, so without this
        // check the installation would go on after a failed set-up.
        if (HasFatalFailure()) {
            return;
        }
        m_aliases = std::make_shared<DbAliasDataProvider>();
        install();
    }

    // Opens the database the content is installed into and registers it.
    virtual void openDatabase()
    {
        // An override has to register a Db as well, since db() and through it installContent()
        // fetch it from the locator.
        ServiceLocator::instance().registerSingleton<Db>(
            std::shared_ptr<Db>(Db::open(m_db.config(DbStartup::latestSchemaList(), 13))));
    }

    void TearDown() override
    {
        // The registered objects are dropped while the base fixture is still up, and the next test
        // can register its own, as the locator does not replace entries.
        ServiceLocator::resetForTesting();
        SRTestManager::resetForTesting();
        ContentEngineFixture::TearDown();
    }

    // Fetched from the locator on each call, so it gives whichever database openDatabase()
    // registered.
    static std::shared_ptr<Db> db() { return ServiceLocator::instance().get<Db>(); }

    // Layers on slots 0 to count - 1, all with an initial volume of 0.5 and the default formula;
    // layers(8) fills slots 0 to 7.
    static std::vector<Layer> layers(int count)
    {
        std::vector<Layer> result;
        for (int i = 0; i < count; ++i) {
            result.emplace_back(0.5, i, Formula::defaults());
        }
        return result;
    }

    // A private variant has no back-end id, and the others all share the id 5. The production code
    // comes from the asset name, so "forest" gives "PC-forest", while "LOC-BATTLE" and
    // "MUS-VICTORY" both get "PC-music". Tests can tell variants apart by the UUID, not by these
    // fields.
    static AssetVariantFields fields(const QString& id, const QString& assetName, bool isPrivate = false)
    {
        return { UuidValue(id), isPrivate ? std::nullopt : std::optional<qint64>(5), QStringLiteral("hash"),
            QStringLiteral("PC-") + assetName, assetName };
    }

    // The production code and the universe travel as "key=value" tags, the same form the hosted
    // catalogue uses.
    static AliasModel aliasModel(const QString& code, const QString& universe = installed::kUniverse)
    {
        return AliasModel({ .name = QStringLiteral("Name ") + code,
            .tags
            = { QStringLiteral("aliasProductionCode=") + code, QStringLiteral("universe=") + universe } });
    }

    // Adds one more alias from a test body to the installed ones; m_aliases exists only after
    // SetUp() got past the database.
    void addAlias(const QString& code, std::shared_ptr<const AssetVariant> variant,
        const QString& universe = installed::kUniverse)
    {
        storeAlias(*m_aliases, code, std::move(variant), universe);
    }

    // Takes the provider as an argument so that the static installContent() can use it too. The
    // create task is waited for, so the next step runs after it. A null variant stores an alias
    // without one.
    static void storeAlias(DbAliasDataProvider& aliases, const QString& code,
        std::shared_ptr<const AssetVariant> variant, const QString& universe = installed::kUniverse)
    {
        waitForTask(aliases.create(Alias(aliasModel(code, universe), std::move(variant))));
    }

    static std::shared_ptr<const LocalAsset> location(
        const QString& id, const QString& assetName, std::vector<QUuid> pages, bool isPrivate = false)
    {
        // Named as the soundboard's situations, so that a board can play them.
        static const QStringList names { QStringLiteral("relaxed"), QStringLiteral("combat"),
            QStringLiteral("mystical") };
        // Names go by position, not by page: { kCombat, kCalm } become "relaxed" and "combat".
        // There are three names, and value() gives an empty one to a fourth page.
        std::vector<LocalSituation> situations;
        for (const QUuid& page : pages) {
            situations.emplace_back(names.value(static_cast<qsizetype>(situations.size())),
                UuidValue(page.toString(QUuid::WithoutBraces)), layers(1));
        }
        return std::make_shared<const LocalAsset>(fields(id, assetName, isPrivate),
            QStringLiteral("Location"), std::nullopt, std::move(situations));
    }

    // The sound has a single density level, high, which points at the given page.
    static std::shared_ptr<const SoundAsset> sound(
        const QString& id, const QString& assetName, const QUuid& page)
    {
        return std::make_shared<const SoundAsset>(fields(id, assetName), QStringLiteral("Sound"),
            std::nullopt,
            std::vector<SoundDensityLevel> {
                { SoundDensity::high, UuidValue(page.toString(QUuid::WithoutBraces)) } });
    }

    // Only the id varies. Page, name and the eight layers are the same for each global record, so
    // two of them differ by id and by the alias stored with them.
    static std::shared_ptr<const GlobalAsset> global(const QString& id)
    {
        return std::make_shared<const GlobalAsset>(fields(id, QStringLiteral("ambience")),
            UuidValue(installed::kRain.toString(QUuid::WithoutBraces)), QStringLiteral("Rain"), layers(8));
    }

    void install() { installContent(m_content.path(), *m_aliases); }

    // Declared before m_aliases and so destroyed after it, which keeps the temporary database
    // around until the provider is gone.
    tests::TempDb m_db;
    std::shared_ptr<DbAliasDataProvider> m_aliases;
};

// Every alias of the installed content, plus "LOC-NOVARIANT" (no variant) and "LOC-BROKEN", a
// stored record that cannot be read back.
inline void InstalledContentFixture::installContent(
    const QString& contentFolder, DbAliasDataProvider& aliases)
{
    using namespace installed;
    const auto place = [&contentFolder](const QString& relativePath, const QString& testFile) {
        placeModel(contentFolder, relativePath, testFile);
    };
    const auto addAlias = [&aliases](const QString& code, std::shared_ptr<const AssetVariant> variant,
                              const QString& universe = installed::kUniverse) {
        storeAlias(aliases, code, std::move(variant), universe);
    };
    place(kForestId + QStringLiteral("/forest.kesamodel"), QStringLiteral("forest.kesamodel"));
    // The "private/" folder has to match isPrivate in the record below, which leaves out the
    // back-end id.
    place(QStringLiteral("private/") + kBattleId + QStringLiteral("/music.kesamodel"),
        QStringLiteral("music.kesamodel"));
    place(kSwordId + QStringLiteral("/sword.kesamodel"), QStringLiteral("sword.kesamodel"));
    // The same model file goes under two ids, as the sound and the global record each look in
    // their own folder.
    place(kRainSoundId + QStringLiteral("/ambience.kesamodel"), QStringLiteral("ambience.kesamodel"));
    place(kRainId + QStringLiteral("/ambience.kesamodel"), QStringLiteral("ambience.kesamodel"));
    place(kMusicId + QStringLiteral("/music.kesamodel"), QStringLiteral("music.kesamodel"));

    // The pages become the situations "relaxed" and "combat", in this order.
    addAlias(
        QStringLiteral("LOC-FOREST"), location(kForestId, QStringLiteral("forest"), { kRelaxed, kAction }));
    addAlias(QStringLiteral("LOC-BATTLE"),
        location(kBattleId, QStringLiteral("music"), { kCombat, kCalm }, /*isPrivate=*/true));
    addAlias(QStringLiteral("SND-SWORD"), sound(kSwordId, QStringLiteral("sword"), kSwordHit));
    addAlias(QStringLiteral("SND-RAIN"), sound(kRainSoundId, QStringLiteral("ambience"), kRain));
    addAlias(QStringLiteral("GLB-RAIN"), global(kRainId));
    // The same page and name as "GLB-RAIN" under another id and universe, so that a lookup by
    // universe has something to tell apart.
    addAlias(QStringLiteral("GLB-LAND"), global(kOtherRainId), QStringLiteral("Land"));
    addAlias(QStringLiteral("MUS-VICTORY"),
        std::make_shared<const MusicAsset>(fields(kMusicId, QStringLiteral("music")),
            UuidValue(kVictory.toString(QUuid::WithoutBraces)), std::nullopt, layers(1)));
    addAlias(QStringLiteral("LOC-NOVARIANT"), nullptr);

    // A sound whose density names none cannot be mapped: reading the alias throws.
    AliasSchema broken({ .aliasProductionCode = QStringLiteral("LOC-BROKEN"),
        .tags = { QStringLiteral("aliasProductionCode=LOC-BROKEN") } });
    broken.setSoundAssetVariant(SoundAssetSchema(QStringLiteral("s"), 1, std::nullopt, std::nullopt,
        QStringLiteral("Asset"), QStringLiteral("Rain"), std::nullopt,
        { SoundDensityLevelSchema(QStringLiteral("loud"), QStringLiteral("p")) }));
    // This record skips the provider and goes straight to the registered database as a schema
    // object. A caller with its own start-up therefore needs that database registered, and
    // `aliases` has to store into the same one for the set to be together.
    const auto database = db();
    database->write([&] { database->addOrReplace(broken); });
}

} // namespace sonorell::testing
