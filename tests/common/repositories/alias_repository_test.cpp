/*
 * Runs an alias repository over content that the tests install and checks its typed lists and
 * caches, its lookups by variant code and id, and its deletions. Repository calls that return
 * tasks are run with waitForTask(), and codes() reduces the results to production codes in list
 * order, so comparisons also check sorting. The typed caches change when a list call succeeds, not
 * when content is installed or deleted, so a test must list again before it reads fresh values
 * from them.
 */
#include "common/models/alias/installed_content_fixture.h"
#include "common/models/local_asset/local_asset_schema.h"
#include "common/persistence/db.h"
#include "common/persistence/db_exceptions.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/repositories/alias/alias_repository_test_connector.h"
#include "test_hooks/sr_test_manager.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using V = InstalledVariants;

// Each element is bound as a const Alias&, so one template serves the plain and the typed alias
// vectors.
template <typename Typed> QStringList codes(const std::vector<Typed>& aliases)
{
    QStringList result;
    for (const Alias& alias : aliases) {
        result << alias.aliasModel().aliasProductionCode();
    }
    return result;
}

class AliasRepositoryTest : public InstalledContentDbTest {
protected:
    // The body runs after the member initialisers, so this reset comes after the repository member
    // has been constructed, and the one in the destructor comes before that member is destroyed.
    AliasRepositoryTest() { SRTestManager::resetForTesting(); }
    ~AliasRepositoryTest() override { SRTestManager::resetForTesting(); }

    AliasRepository repository { aliases };
};

TEST_F(AliasRepositoryTest, RegistersItsConnectorWhenConstructedAndALaterOneReplacesIt)
{
    SRTestManager& manager = SRTestManager::instance();
    EXPECT_FALSE(manager.testModeActive());
    // The fixture's own repository was built before the reset, so constructing this second one is
    // what puts the connector there for the checks below.
    AliasRepository second(aliases);

    // An assertion that stops the test, because begin() of an empty map must not be dereferenced.
    ASSERT_EQ(manager.connectors().size(), 1u);
    const auto& [id, connector] = *manager.connectors().begin();
    EXPECT_EQ(id, TestConnectorId::AliasRepositoryTestConnector);
    EXPECT_EQ(connector->id(), TestConnectorId::AliasRepositoryTestConnector);
    EXPECT_NE(dynamic_cast<AliasRepositoryTestConnector*>(connector.get()), nullptr);

    const auto replacement
        = std::make_shared<TestConnectorBase>(TestConnectorId::AliasRepositoryTestConnector);
    manager.registerConnector(TestConnectorId::AliasRepositoryTestConnector, replacement);
    EXPECT_EQ(manager.connectors().at(TestConnectorId::AliasRepositoryTestConnector), replacement);
}

TEST_F(AliasRepositoryTest, TypedListsKeepTheirKindAndTheCachesFollowTheLastList)
{
    // The reference is kept across the calls below; it shows that the repository refills the same
    // vector, so callers may see its content change under them.
    const std::vector<SoundAlias>& soundView = repository.soundAliases();
    EXPECT_TRUE(soundView.empty());
    EXPECT_TRUE(repository.localAliases().empty());

    install("S-2", V::sound("s2", 2));
    install("S-1", V::sound("s1", 1));
    install("L-1", V::local("l1", 3));
    install("M-1", V::music("m1", 4));
    install("G-1", V::global("g1", 5));

    // S-2 was installed first and comes first, so this list is not in production code order.
    EXPECT_EQ(codes(waitForTask(repository.getAllSoundAliases())), (QStringList { "S-2", "S-1" }));
    EXPECT_EQ(codes(waitForTask(repository.getAllLocalAliases())), QStringList { "L-1" });
    EXPECT_EQ(codes(waitForTask(repository.getAllMusicAliases())), QStringList { "M-1" });
    EXPECT_EQ(codes(waitForTask(repository.getAllGlobalAliases())), QStringList { "G-1" });
    EXPECT_EQ(codes(repository.localAliases()), QStringList { "L-1" });
    EXPECT_EQ(codes(soundView), (QStringList { "S-2", "S-1" }));

    // Deletion leaves the cache alone, and deleting S-9, which was not installed, raises no
    // exception. S-2 leaves the cache with the next getAllSoundAliases().
    waitForTask(repository.deleteAlias("S-2"));
    waitForTask(repository.deleteAlias("S-9"));
    EXPECT_EQ(codes(soundView), (QStringList { "S-2", "S-1" }));
    waitForTask(repository.getAllSoundAliases());
    EXPECT_EQ(codes(soundView), QStringList { "S-1" });
}

TEST_F(AliasRepositoryTest, AFailedListLeavesThePreviousCache)
{
    install("S-1", V::sound("s1", 1));
    waitForTask(repository.getAllSoundAliases());

    db->close();
    // The cache may be replaced only once the read has succeeded; clearing it beforehand would
    // lose S-1 here.
    EXPECT_THROW(waitForTask(repository.getAllSoundAliases()), DbException);
    EXPECT_EQ(codes(repository.soundAliases()), QStringList { "S-1" });
}

TEST_F(AliasRepositoryTest, MusicCodeFilterKeepsInstalledMusicInTheGivenOrderWithRepeats)
{
    install("M-1", V::music("m1", 1));
    install("M-2", V::music("m2", 2));
    install("L-1", V::local("l1", 3));

    EXPECT_TRUE(waitForTask(repository.filterOutNotExistMusicAliasProductionCodes({})).isEmpty());
    // M-2 and M-1 stay, and the second M-2 stays as a repeat. X-1 is not installed, L-1 is
    // installed but local, and m-1 differs from M-1 in case, so these three drop out.
    EXPECT_EQ(waitForTask(repository.filterOutNotExistMusicAliasProductionCodes(
                  { "M-2", "X-1", "M-1", "L-1", "M-2", "m-1" })),
        (QStringList { "M-2", "M-1", "M-2" }));
}

TEST_F(AliasRepositoryTest, LookupsByBackendValuesTakeTheFirstAliasByProductionCode)
{
    // Both aliases name one variant code; by production code the private variant's alias is first.
    install("B-1", V::local("public", 9, "AV-shared"));
    install("A-1", V::local("private", std::nullopt, "AV-shared"));
    install("C-1", V::music("m1", 9, "AV-music"));

    // The code leads to A-1, whose variant has no id, and the search does not go on to B-1 with
    // its 9. An unknown code gives nullopt as well, so the result alone does not tell the two
    // cases apart.
    EXPECT_EQ(waitForTask(repository.getAssetVariantId("AV-shared")), std::nullopt);
    EXPECT_EQ(waitForTask(repository.getAssetVariantId("AV-music")), 9);
    EXPECT_EQ(waitForTask(repository.getAssetVariantId("AV-none")), std::nullopt);

    // Id 9 belongs to both B-1 and C-1, and B-1 is first by production code.
    const std::optional<AliasModel> byId = waitForTask(repository.getAliasModelByAssetVariantId(9));
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->aliasProductionCode(), QStringLiteral("B-1"));
    EXPECT_FALSE(waitForTask(repository.getAliasModelByAssetVariantId(10)));
}

TEST_F(AliasRepositoryTest, FindsAliasesByTheirVariantsBackEndIdsAsTheLibraryChanges)
{
    // What the whole list gives for the ids: the lookup must always agree with it.
    const auto scanned = [this](const QList<qint64>& ids) {
        QStringList result;
        for (const Alias& alias : waitForTask(repository.getAllAliases())) {
            // The variant can be dereferenced because getAllAliases() leaves out aliases without
            // one, such as U-1.
            const auto id = alias.assetVariant()->orrinAssetVariantId();
            if (id && ids.contains(*id)) {
                result << alias.aliasModel().aliasProductionCode();
            }
        }
        return result;
    };
    const auto found = [this](const QList<qint64>& ids) {
        return codes(waitForTask(repository.getAliasesByAssetVariantIds(ids)));
    };
    // Lookup and full scan are held against the same literal list, so a wrong order fails as well
    // as a wrong member.
    const auto check = [&](const QList<qint64>& ids, const QStringList& expected) {
        EXPECT_EQ(found(ids), expected);
        EXPECT_EQ(scanned(ids), expected);
    };

    install("Z-L", V::local("l1", 7));
    install("A-S", V::sound("s1", 7));
    install("B-G", V::global("g1", 8));
    install("C-P", V::preset("p1", 7));
    install("D-U", V::universe("u1", 7));
    install("E-M", V::map(7, QStringLiteral("MAP")));
    install("F-K", V::skin("k1", std::nullopt));
    // A model that names the id, without variant.
    waitForTask(repository.saveAlias(Alias(aliasModel("U-1", 7))));

    // B-G has id 8, F-K has no id, and U-1 names 7 only in its model without a variant, so five
    // aliases remain, sorted by code and not by installation.
    check({ 7 }, { "A-S", "C-P", "D-U", "E-M", "Z-L" });
    check({ 8, 9 }, { "B-G" });
    check({}, {});

    // An update brings the location under a new UUID and another id, and the cure deletes the
    // former record; the alias moves with it.
    install("Z-L", V::local("l2", 8));
    // Z-L now points to l2 with id 8, so it leaves the result for 7 even while the record l1 still
    // exists.
    check({ 7 }, { "A-S", "C-P", "D-U", "E-M" });
    check({ 8 }, { "B-G", "Z-L" });
    db->write([&] { db->deleteByKey<LocalAssetSchema>(QStringLiteral("l1")); });
    // Several ids give one list sorted by code, not one group per id: B-G and Z-L with 8 stand
    // among those with 7.
    check({ 7, 8 }, { "A-S", "B-G", "C-P", "D-U", "E-M", "Z-L" });

    // Deleted aliases are gone from the lookup, their variants' records or not.
    waitForTask(repository.deleteAlias("A-S"));
    waitForTask(repository.bulkDelete({ "E-M", "B-G" }));
    check({ 7, 8 }, { "C-P", "D-U", "Z-L" });

    // B-G was the first alias for 8 until its deletion, so the answer moves on to Z-L.
    const std::optional<AliasModel> model = waitForTask(repository.getAliasModelByAssetVariantId(8));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->aliasProductionCode(), QStringLiteral("Z-L"));
}

TEST_F(AliasRepositoryTest, ForwardsStoringReadingAndDeleting)
{
    waitForTask(repository.saveAlias(Alias(aliasModel("U-1"))));
    install("L-1", V::local("l1", 1));
    install("L-2", V::local("l2", 2));

    // U-1 was saved without a variant, so it appears here and is absent from getAllAliases().
    EXPECT_EQ(codes(repository.getUnlinkedAliases()), QStringList { "U-1" });
    EXPECT_EQ(codes(waitForTask(repository.getAllAliases())), (QStringList { "L-1", "L-2" }));
    const std::optional<Alias> read = waitForTask(repository.getAlias("L-2"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->assetVariant()->orrinAssetVariantId(), 2);

    // X-1 does not exist; the bulk deletion passes over it and still removes the linked L-1 and
    // the unlinked U-1.
    waitForTask(repository.bulkDelete({ "L-1", "U-1", "X-1" }));
    EXPECT_EQ(codes(waitForTask(repository.getAllAliases())), QStringList { "L-2" });
    EXPECT_TRUE(repository.getUnlinkedAliases().empty());
}

} // namespace
