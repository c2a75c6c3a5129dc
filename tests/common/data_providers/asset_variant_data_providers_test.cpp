/*
 * Checks five database-backed asset data providers (global, local, music, sound and skin) against
 * a real temporary database. The typed suite runs the same tests for the five kinds; a small
 * adapter struct per kind builds models, counts their embedded elements, lists what is stored and
 * gives the expected log text. The fixture must have the database registered before a provider is
 * made, and a test then writes through create and reads back through lookups, listings and the
 * captured log. Further tests cover how a stored record becomes a page path and page id for the
 * engine, and how the process-wide provider instances depend on the registered database.
 */
#include "common/data_providers/global_asset/db_global_asset_data_provider.h"
#include "common/data_providers/local_asset/db_local_asset_data_provider.h"
#include "common/data_providers/music_asset/db_music_asset_data_provider.h"
#include "common/data_providers/skin_asset/db_skin_asset_data_provider.h"
#include "common/data_providers/sound_asset/db_sound_asset_data_provider.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/persistence/db.h"
#include "core/startup/db_startup.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"
#include "support/registered_temp_db.h"
#include "utils/service_locator/service_locator.h"

#include <QUuid>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Written in lower case without braces because the page tests compare them with
// QUuid::toString(WithoutBraces), which gives that form. The letters matter as well:
// kPageA.toUpper() must differ from kPageA for the upper-case check to mean something.
const QString kPageA = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
const QString kPageB = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002");

// Builds the part that all asset kinds share. The hash follows from the id, so id-1 gets hash-id-1
// and records with different ids differ in two fields. The name defaults to forest, which the path
// tests expect back as forest.kesamodel; pass std::nullopt to get an asset without a name.
AssetVariantFields fields(const QString& id, std::optional<qint64> variantId,
    std::optional<QString> productionCode, std::optional<QString> assetName = QStringLiteral("forest"))
{
    return { UuidValue(id), variantId, QStringLiteral("hash-") + id, std::move(productionCode),
        std::move(assetName) };
}

// A count of 0 gives an empty list. The second argument is the loop index, so the layers of one
// model are not copies of each other and a lost or swapped layer can show up in a comparison.
std::vector<Layer> layers(int count)
{
    std::vector<Layer> result;
    for (int i = 0; i < count; ++i) {
        result.emplace_back(0.5, i, Formula::defaults());
    }
    return result;
}

// What differs between the kinds: how a model with a given number of embedded elements is made,
// how many it has, the list operation and the log line of create.
struct GlobalKind {
    using Provider = DbGlobalAssetDataProvider;
    using Model = GlobalAsset;
    // The element count sets the number of layers, while the page is a field of the asset itself.
    // A global made with 0 elements therefore still has kPageA as its page, which the page
    // location tests use.
    static Model make(AssetVariantFields f, int elements)
    {
        return GlobalAsset(std::move(f), UuidValue(kPageA), QStringLiteral("Wind"), layers(elements));
    }
    static std::size_t elements(const Model& m) { return m.layers().size(); }
    static std::vector<Model> all(Provider& p) { return waitForTask(p.getAllGlobalAssets()); }
    // The markers %1 and %2 are filled in by the create test with the variant id and the
    // production code, for example global: AVId:7, PC:PC-1.
    static QString logDetail(const Model&) { return QStringLiteral("global: AVId:%1, PC:%2"); }
};

// The embedded elements here are situations, not layers. Each has its own page and one layer, so a
// stored local asset exercises two levels of nesting.
struct LocalKind {
    using Provider = DbLocalAssetDataProvider;
    using Model = LocalAsset;
    static Model make(AssetVariantFields f, int elements)
    {
        std::vector<LocalSituation> situations;
        for (int i = 0; i < elements; ++i) {
            // The index makes the names distinct: 3 elements give situation0, situation1 and
            // situation2.
            situations.emplace_back(QStringLiteral("situation%1").arg(i), UuidValue(kPageA), layers(1));
        }
        return LocalAsset(std::move(f), QStringLiteral("Forest"), std::nullopt, std::move(situations));
    }
    static std::size_t elements(const Model& m) { return m.situations().size(); }
    // This provider has two list operations, and both must return the same records in the same
    // order. EXPECT_EQ does not stop the test, so a mismatch is reported as a failure and the
    // caller still gets the second list to check.
    static std::vector<Model> all(Provider& p)
    {
        const std::vector<Model> listed = waitForTask(p.listAll());
        const std::vector<Model> assets = waitForTask(p.getAllLocalAssets());
        EXPECT_EQ(listed, assets);
        return assets;
    }
    static QString logDetail(const Model&) { return QStringLiteral("local: AVId:%1, PC:%2"); }
};

struct MusicKind {
    using Provider = DbMusicAssetDataProvider;
    using Model = MusicAsset;
    static Model make(AssetVariantFields f, int elements)
    {
        return MusicAsset(std::move(f), UuidValue(kPageA), std::nullopt, layers(elements));
    }
    static std::size_t elements(const Model& m) { return m.layers().size(); }
    static std::vector<Model> all(Provider& p) { return waitForTask(p.getAllMusicAssets()); }
    static QString logDetail(const Model&) { return QStringLiteral("music: AVId:%1, PC:%2"); }
};

struct SoundKind {
    using Provider = DbSoundAssetDataProvider;
    using Model = SoundAsset;
    static Model make(AssetVariantFields f, int elements)
    {
        std::vector<SoundDensityLevel> levels;
        for (int i = 0; i < elements; ++i) {
            // The remainder keeps the cast value within 0 to 2, so a fourth element would start
            // again at 0. The page is the same for all levels, which is why a sound with two
            // levels later gives two equal page locations.
            levels.emplace_back(static_cast<SoundDensity>(i % 3), UuidValue(kPageB));
        }
        return SoundAsset(std::move(f), QStringLiteral("Thunder"), std::nullopt, std::move(levels));
    }
    static std::size_t elements(const Model& m) { return m.densityLevels().size(); }
    // As for local assets, the two list operations are held against each other before the result
    // is used.
    static std::vector<Model> all(Provider& p)
    {
        const std::vector<Model> listed = waitForTask(p.listAll());
        const std::vector<Model> assets = waitForTask(p.getAllSoundAssets());
        EXPECT_EQ(listed, assets);
        return assets;
    }
    static QString logDetail(const Model&) { return QStringLiteral("sound: AVId:%1, PC:%2"); }
};

struct SkinKind {
    using Provider = DbSkinAssetDataProvider;
    using Model = SkinAsset;
    static Model make(AssetVariantFields f, int elements)
    {
        // Parentheses select the constructor that takes a count and a value. The colour entries
        // are equal, so for skins the number of elements is what shows whether old entries were
        // dropped.
        std::vector<SkinColors> colors(static_cast<std::size_t>(elements),
            SkinColors(QStringLiteral("#112233"), QStringLiteral("#445566")));
        return SkinAsset(std::move(f), QStringLiteral("Night"), 0.5, std::move(colors));
    }
    static std::size_t elements(const Model& m) { return m.colors().size(); }
    static std::vector<Model> all(Provider& p) { return waitForTask(p.getAllSkinAssets()); }
    // Skins name themselves in place of the production code.
    static QString logDetail(const Model&) { return QStringLiteral("skin: AVId:%1, Name:Night"); }
};

// A real encrypted file with the current types, registered for the process-wide
// instances.
class AssetDbTest : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, so this one has to stay first: db below
    // is taken from it, and the provider in the derived fixture is built from db. Registration
    // also lets the instance() functions find a database, which they cannot do without it.
    RegisteredTempDb registered { DbStartup::latestSchemaList() };
    // Developer mode, so that debug lines reach the file.
    InitialisedLogCapture log { true };
    std::shared_ptr<Db> db = registered.db();
};

// The base of a typed test depends on the template parameter, so the test bodies must reach these
// members through this->.
template <typename Kind> class AssetVariantDataProviderTest : public AssetDbTest {
protected:
    using Model = typename Kind::Model;

    // The record is stored under its own id. Waiting for the task matters twice: later reads see
    // the finished write, and an exception from the provider reaches the caller, as the test with
    // the unnamed asset needs.
    void create(const Model& asset) { waitForTask(provider.create(asset.id()->uuid(), asset)); }
    std::optional<Model> byCode(const QString& code)
    {
        return waitForTask(provider.getByOrrinAssetVariantProductionCode(code));
    }

    // The base fixture is complete by now, so db is already set. The provider works on the same
    // database as the rest of the test.
    typename Kind::Provider provider { db };
};

using Kinds = ::testing::Types<GlobalKind, LocalKind, MusicKind, SoundKind, SkinKind>;
// The typed tests below run once per kind, so five tests over five kinds give 25 cases. A new kind
// joins them by offering Provider, Model, make, elements, all and logDetail and being added to the
// list of types.
TYPED_TEST_SUITE(AssetVariantDataProviderTest, Kinds);

// Stores id-1 with three elements, then id-2-p, then id-1 again with other values and one element.
// Two records must remain, with the new id-1 still in front of id-2-p, so a replacement keeps its
// position in the listing.
TYPED_TEST(AssetVariantDataProviderTest, CreateReplacesAStoredIdWholeInItsPlaceAndLogsEachStore)
{
    using Kind = TypeParam;
    const auto first = Kind::make(fields(QStringLiteral("id-1"), 7, QStringLiteral("PC-1")), 3);
    const auto second = Kind::make(fields(QStringLiteral("id-2-p"), std::nullopt, std::nullopt), 1);
    const auto replacement = Kind::make(fields(QStringLiteral("id-1"), 8, QStringLiteral("PC-9")), 1);
    this->create(first);
    this->create(second);
    this->create(replacement);

    const auto stored = Kind::all(this->provider);
    // ASSERT stops here on a wrong count, as the index accesses below would otherwise read past
    // the end of the list.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], replacement);
    // One element, not three or four: the elements of the old record are gone and not merged with
    // the new ones.
    EXPECT_EQ(Kind::elements(stored[0]), 1u);
    EXPECT_EQ(stored[1], second);

    // The class tag comes from the provider's own type name, so the expected text differs per
    // kind.
    const QString tag
        = QStringLiteral("[C:") + QString::fromUtf8(Kind::Provider::kTypeName) + QStringLiteral("] ");
    const auto line = [&](const typename Kind::Model& asset, const QString& id, const QString& code) {
        // Both values are passed for all kinds. The skin text has no %2, so the production code
        // does not show up in its line. For a global the first line ends in creating global:
        // AVId:7, PC:PC-1, Key:id-1.
        return tag + QStringLiteral("creating ") + Kind::logDetail(asset).arg(id, code)
            + QStringLiteral(", Key:") + asset.id()->uuid();
    };
    // Comparing whole lists fixes the number and the order of the lines. A replacement is logged
    // like a first store, and a missing variant id or code is written as null.
    EXPECT_EQ(this->log.messagesContaining(QStringLiteral("creating ")),
        (QStringList { line(first, QStringLiteral("7"), QStringLiteral("PC-1")),
            line(second, QStringLiteral("null"), QStringLiteral("null")),
            line(replacement, QStringLiteral("8"), QStringLiteral("PC-9")) }));
}

// The variant id and the code are set, so the missing name is the sole reason for the refusal. It
// has to come before the log line and before the write, as neither may leave a trace.
TYPED_TEST(AssetVariantDataProviderTest, AnAssetWithoutNameIsNeitherLoggedNorStored)
{
    const auto unnamed
        = TypeParam::make(fields(QStringLiteral("id-1"), 7, QStringLiteral("PC-1"), std::nullopt), 1);
    EXPECT_THROW(this->create(unnamed), AssetNameEmptyException);
    EXPECT_TRUE(this->log.messagesContaining(QStringLiteral("creating ")).isEmpty());
    EXPECT_TRUE(TypeParam::all(this->provider).empty());
}

// Three records share the code PC-1: two public ones and a private copy, which here has an id
// ending in -p and no variant id. Before the private copy exists, the public record stored first
// wins.
TYPED_TEST(AssetVariantDataProviderTest, AProductionCodeFindsThePrivateCopyElseTheFirstPublicOne)
{
    using Kind = TypeParam;
    const auto publicA = Kind::make(fields(QStringLiteral("pub-a"), 1, QStringLiteral("PC-1")), 1);
    const auto publicB = Kind::make(fields(QStringLiteral("pub-b"), 2, QStringLiteral("PC-1")), 1);
    const auto privateCopy
        = Kind::make(fields(QStringLiteral("priv-p"), std::nullopt, QStringLiteral("PC-1")), 1);
    const auto other = Kind::make(fields(QStringLiteral("other"), 3, QStringLiteral("pc-1")), 1);
    // Stored first on purpose: if the lookup ignored case, PC-1 would find this record with the
    // code pc-1 and not publicA.
    this->create(other);
    this->create(publicA);
    this->create(publicB);
    EXPECT_EQ(this->byCode(QStringLiteral("PC-1")), publicA);
    EXPECT_EQ(this->byCode(QStringLiteral("pc-1")), other);
    // An unknown code is an empty result and not an error.
    EXPECT_EQ(this->byCode(QStringLiteral("PC-2")), std::nullopt);

    // Whether the private copy is stored last or first.
    this->create(privateCopy);
    EXPECT_EQ(this->byCode(QStringLiteral("PC-1")), privateCopy);
    // Removing both public records and storing publicA again puts the private copy ahead of it.
    // The answer stays the same, so it does not depend on which of them was stored last.
    waitForTask(this->provider.deleteAsset(QStringLiteral("pub-a")));
    waitForTask(this->provider.deleteAsset(QStringLiteral("pub-b")));
    this->create(publicA);
    EXPECT_EQ(this->byCode(QStringLiteral("PC-1")), privateCopy);
}

// Two records carry the back-end id 5, and the one stored earlier is returned.
TYPED_TEST(AssetVariantDataProviderTest, ABackEndIdFindsTheFirstRecordWithIt)
{
    using Kind = TypeParam;
    const auto privateCopy
        = Kind::make(fields(QStringLiteral("priv-p"), std::nullopt, QStringLiteral("PC-1")), 1);
    const auto first = Kind::make(fields(QStringLiteral("first"), 5, QStringLiteral("PC-1")), 1);
    const auto second = Kind::make(fields(QStringLiteral("second"), 5, QStringLiteral("PC-2")), 1);
    this->create(privateCopy);
    this->create(first);
    this->create(second);
    EXPECT_EQ(waitForTask(this->provider.getByOrrinAssetVariantId(5)), first);
    // The private copy has no variant id. Asking for 0 must not find it, so a missing id may not
    // be treated as 0 in storage or lookup.
    EXPECT_EQ(waitForTask(this->provider.getByOrrinAssetVariantId(0)), std::nullopt);
}

// The second delete names an id that was never stored. It must neither throw nor touch the record
// that is left.
TYPED_TEST(AssetVariantDataProviderTest, DeleteRemovesItsRecordAndIgnoresAMissingId)
{
    using Kind = TypeParam;
    const auto kept = Kind::make(fields(QStringLiteral("kept"), 1, QStringLiteral("PC-1")), 1);
    this->create(Kind::make(fields(QStringLiteral("gone"), 2, QStringLiteral("PC-2")), 1));
    this->create(kept);
    waitForTask(this->provider.deleteAsset(QStringLiteral("gone")));
    waitForTask(this->provider.deleteAsset(QStringLiteral("missing")));
    // Comparing with a list of one checks the count and the content together.
    EXPECT_EQ(Kind::all(this->provider), std::vector<typename Kind::Model> { kept });
}

// The three providers share one database, so a test can store a global, a local and a sound under
// the same id and ask each provider for its own.
class PageLocationTest : public AssetDbTest {
protected:
    DbGlobalAssetDataProvider globals { db };
    DbLocalAssetDataProvider locals { db };
    DbSoundAssetDataProvider sounds { db };
};

// Two situations of one asset give two locations in the order of the situations. They share one
// path and differ in the page id.
TEST_F(PageLocationTest, APrivateLocationGivesOnePageLocationPerSituationOnOnePath)
{
    const QString id = QStringLiteral("3f2a0000-0000-4000-8000-00000000000a-p");
    const LocalAsset forest(fields(id, std::nullopt, QStringLiteral("PC-1")), QStringLiteral("Forest"),
        std::nullopt,
        { LocalSituation(QStringLiteral("relaxed"), UuidValue(kPageA.toUpper()), {}),
            LocalSituation(QStringLiteral("combat"), UuidValue(kPageB), {}) });
    waitForTask(locals.create(id, forest));

    const QList<KesaPageLocation> pages = waitForTask(locals.getPageLocations(id));
    // Here the path is private/, the full id including its -p ending, and then the asset name with
    // the model extension.
    const QString path = QStringLiteral("private/") + id + QStringLiteral("/forest.kesamodel");
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].path, path);
    EXPECT_EQ(pages[1].path, path);
    // Stored in upper case, handed to the engine in lower case.
    EXPECT_EQ(pages[0].uuid.toString(QUuid::WithoutBraces), kPageA);
    EXPECT_EQ(pages[1].uuid.toString(QUuid::WithoutBraces), kPageB);
}

// Public assets get no private/ prefix: id s1 with the name forest gives s1/forest.kesamodel.
TEST_F(PageLocationTest, APublicSoundAndGlobalLieInTheirIdFolder)
{
    waitForTask(sounds.create(
        QStringLiteral("s1"), SoundKind::make(fields(QStringLiteral("s1"), 4, std::nullopt), 2)));
    // Zero layers are enough, since the page of a global asset is its own field.
    waitForTask(globals.create(QStringLiteral("g1"),
        GlobalKind::make(fields(QStringLiteral("g1"), 5, std::nullopt, QStringLiteral("wind")), 0)));

    const QList<KesaPageLocation> soundPages = waitForTask(sounds.getPageLocations(QStringLiteral("s1")));
    const KesaPageLocation soundPage { QStringLiteral("s1/forest.kesamodel"), QUuid::fromString(kPageB) };
    // Two density levels on the same page give two equal entries, so the result has one location
    // per level and duplicates are kept.
    EXPECT_EQ(soundPages, (QList<KesaPageLocation> { soundPage, soundPage }));
    EXPECT_EQ(waitForTask(globals.getPageLocation(QStringLiteral("g1"))),
        (KesaPageLocation { QStringLiteral("g1/wind.kesamodel"), QUuid::fromString(kPageA) }));
}

// Asking for the page of an unknown id is an error, unlike the lookups by code or variant id,
// which return an empty result.
TEST_F(PageLocationTest, AnIdWithoutRecordFails)
{
    try {
        waitForTask(globals.getPageLocation(QStringLiteral("g-missing")));
        // Reached when the call returns normally. Without it a missing exception would pass
        // unnoticed, because the check of the message sits in the handler.
        ADD_FAILURE() << "no error";
    } catch (const PlainException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("find no global g-missing"));
    }
    // Locations and sounds fail without a text of their own.
    for (const auto& call :
        { std::function<void()>([&] { waitForTask(locals.getPageLocations(QStringLiteral("x"))); }),
            std::function<void()>([&] { waitForTask(sounds.getPageLocations(QStringLiteral("x"))); }) }) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const PlainException& error) {
            EXPECT_TRUE(error.message().isEmpty());
        }
    }
}

TEST_F(PageLocationTest, ARecordThatWouldLeaveTheContentFolderIsRefused)
{
    // The engine opens the path below its resources folder.
    const struct {
        // Each row has one bad part. The first four have a bad id with the plain name forest, the
        // last three the plain id ok with a bad name, so both parts of the path are checked
        // separately.
        QString id;
        QString assetName;
    } cases[] = {
        { QStringLiteral(".."), QStringLiteral("forest") },
        { QStringLiteral("a/../../b"), QStringLiteral("forest") },
        { QStringLiteral("C:"), QStringLiteral("forest") },
        { QStringLiteral("a b"), QStringLiteral("forest") },
        { QStringLiteral("ok"), QStringLiteral("..") },
        { QStringLiteral("ok"), QStringLiteral("../../etc/x") },
        { QStringLiteral("ok"), QStringLiteral("x\\y") },
    };
    for (const auto& c : cases) {
        const auto f = fields(c.id, 1, std::nullopt, c.assetName);
        // The key is read back from the built fields, so that it matches the id the record holds.
        const QString id = f.id.uuid();
        // Storing such a record succeeds; the refusal comes when its location is asked for. The
        // rows with the id ok replace each other's record, since create overwrites a stored id.
        waitForTask(globals.create(id, GlobalKind::make(f, 0)));
        waitForTask(locals.create(id, LocalKind::make(f, 1)));
        // Local assets and sounds get one element here because their locations come from their
        // situations and levels.
        waitForTask(sounds.create(id, SoundKind::make(f, 1)));
        EXPECT_THROW(waitForTask(globals.getPageLocation(id)), UnsafePathException) << c.id.toStdString();
        EXPECT_THROW(waitForTask(locals.getPageLocations(id)), UnsafePathException) << c.id.toStdString();
        EXPECT_THROW(waitForTask(sounds.getPageLocations(id)), UnsafePathException) << c.id.toStdString();
    }
}

// Repeated calls must return the same object. The write through the instance and the read through
// a separate provider over db then show that both work on the registered database.
TEST_F(AssetDbTest, TheProcessWideInstancesAreMadeOnceOverTheRegisteredDatabase)
{
    const auto global = DbGlobalAssetDataProvider::instance();
    EXPECT_EQ(DbGlobalAssetDataProvider::instance(), global);
    EXPECT_EQ(DbLocalAssetDataProvider::instance(), DbLocalAssetDataProvider::instance());
    EXPECT_EQ(DbSoundAssetDataProvider::instance(), DbSoundAssetDataProvider::instance());

    // Despite the variable name this is a global asset.
    const auto music = GlobalKind::make(fields(QStringLiteral("m1"), 1, QStringLiteral("PC-1")), 0);
    waitForTask(global->create(QStringLiteral("m1"), music));
    EXPECT_EQ(
        waitForTask(DbGlobalAssetDataProvider(db).getAllGlobalAssets()), std::vector<GlobalAsset> { music });
    // The record stored above is a global one, so the music provider must still list nothing
    // although it uses the same database.
    EXPECT_TRUE(waitForTask(DbMusicAssetDataProvider::instance()->getAllMusicAssets()).empty());
}

// Uses no fixture, so no database is registered while it runs. If it shares a process with the
// tests above, it relies on their registration having ended with their fixtures.
TEST(AssetVariantDataProviderInstanceTest, NeedsTheDatabaseRegistered)
{
    EXPECT_THROW(DbMusicAssetDataProvider::instance(), ServiceLocatorException);
    // The locator is shared by the whole process, so it is reset to keep this failed request from
    // affecting later tests.
    ServiceLocator::resetForTesting();
}

} // namespace
