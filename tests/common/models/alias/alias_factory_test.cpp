/*
 * Checks how an alias is linked to an installed asset variant, by back-end id or by production
 * code. Each test first writes variants through the providers of the parts object and then asks
 * the factory taken from the same object. The two lookups differ in the order in which they try
 * the kinds and in what a miss does: by id the alias comes back without a variant, by code an
 * exception is thrown. The type text follows the id, even when the variant itself was found by
 * code.
 */
#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/models/alias/alias_factory.h"
#include "common/models/alias/installed_content_fixture.h"
#include "support/alias_service_parts.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using V = InstalledVariants;

class AliasFactoryTest : public InstalledContentDbTest {
protected:
    // Files the asset under its own uuid and waits until the write is done, so that a lookup right
    // after it finds the record.
    template <typename Provider, typename Asset> static void store(Provider& provider, const Asset& asset)
    {
        waitForTask(provider.create(asset.id()->uuid(), asset));
    }

    // Passes no variant code, so nothing but the id can produce a match.
    Alias byId(std::optional<qint64> variantId, std::optional<QString> typeText = std::nullopt)
    {
        return waitForTask(
            factory.fromOrrinAssetVariantId(aliasModel("A-1", variantId, {}, std::move(typeText))));
    }
    // The id is optional here and does not choose the variant; it affects the type text alone.
    Alias byCode(const QString& variantCode, std::optional<qint64> variantId = std::nullopt)
    {
        return waitForTask(
            factory.fromOrrinAssetVariantProductionCode(aliasModel("A-1", variantId, variantCode)));
    }

    InitialisedLogCapture log;
    // Must stay above the factory reference, which is bound to an object that this member holds.
    AliasServiceParts parts;
    AliasFactory& factory = *parts.factory;
};

TEST_F(AliasFactoryTest, ABackendIdLinksTheVariantOfTheKindThatHoldsItWithThatKindsTypeText)
{
    store(*parts.globals, V::global("g", 41));
    store(*parts.locals, V::local("l", 42));
    store(*parts.music, V::music("m", 43));
    store(*parts.sounds, V::sound("s", 44));
    store(*parts.presets, V::preset("p", 45));
    store(*parts.skins, V::skin("k", 46));
    // Maps and configurations do not fit the helper: maps have a storing call of their own, and a
    // configuration is created with an empty first argument instead of a uuid.
    waitForTask(parts.maps->storeLocSitMusicMapAsset(V::map(47, "AV-map")));
    waitForTask(parts.configurations->create({}, V::configuration(48)));
    store(*parts.universes, V::universe("u", 49));

    // The ids are all different, so each one can be found in one kind only.
    const struct {
        qint64 id;
        AssetVariantType kind;
        QString typeText;
    } cases[] = {
        { 41, AssetVariantType::global, "Global" },
        { 42, AssetVariantType::local, "Location" },
        { 43, AssetVariantType::music, "Music" },
        { 44, AssetVariantType::sound, "Sound" },
        { 45, AssetVariantType::preset, "Preset" },
        { 46, AssetVariantType::skin, "Skin" },
        { 47, AssetVariantType::srmap, "SRMap" },
        { 48, AssetVariantType::srconfig, "SRConfig" },
        { 49, AssetVariantType::universe, "Universe" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeText.toStdString());
        // The text "Asset" goes in so that the replacement shows: id 42 must turn it into
        // "Location".
        const Alias alias = byId(c.id, QStringLiteral("Asset"));
        ASSERT_TRUE(alias.assetVariant());
        EXPECT_EQ(alias.assetVariant()->getAssetVariantType(), c.kind);
        EXPECT_EQ(alias.assetVariant()->orrinAssetVariantId(), c.id);
        EXPECT_EQ(alias.aliasModel().assetTypeAsString(), c.typeText);
        EXPECT_EQ(alias.aliasModel().aliasProductionCode(), QStringLiteral("A-1"));
    }
}

TEST_F(AliasFactoryTest, AnIdHeldByAGlobalAndAMusicRecordGivesTheGlobal)
{
    // The music record is stored first, so the global cannot win merely by having been written
    // earlier.
    store(*parts.music, V::music("m", 5));
    store(*parts.globals, V::global("g", 5));

    const Alias alias = byId(5);
    ASSERT_TRUE(alias.assetVariant());
    EXPECT_EQ(alias.assetVariant()->getAssetVariantType(), AssetVariantType::global);
    EXPECT_EQ(alias.aliasModel().assetTypeAsString(), QStringLiteral("Global"));
}

TEST_F(AliasFactoryTest, WithoutAnIdOrAnInstalledVariantTheAliasHasNoVariantAndKeepsItsTypeText)
{
    store(*parts.sounds, V::sound("s", 44));

    const Alias withoutId = byId(std::nullopt, QStringLiteral("Sound"));
    EXPECT_FALSE(withoutId.assetVariant());
    EXPECT_EQ(withoutId.aliasModel().assetTypeAsString(), QStringLiteral("Sound"));

    // No stored variant has id 99. That is no error by id, and the given text "Music" stays as it
    // was.
    const Alias notInstalled = byId(99, QStringLiteral("Music"));
    EXPECT_FALSE(notInstalled.assetVariant());
    EXPECT_EQ(notInstalled.aliasModel().assetTypeAsString(), QStringLiteral("Music"));
}

TEST_F(AliasFactoryTest, AProductionCodeLinksInItsOwnOrderAndNeverFindsConfigurationsOrUniverses)
{
    store(*parts.presets, V::preset("p", 45, "AV-shared"));
    store(*parts.skins, V::skin("k", 46, "AV-shared"));
    waitForTask(parts.maps->storeLocSitMusicMapAsset(V::map(47, "AV-map")));
    waitForTask(parts.configurations->create({}, V::configuration(48, "AV-config")));
    store(*parts.universes, V::universe("u", 49, "AV-universe"));

    // Skins are asked before presets here, the other way round by back-end id.
    const Alias shared = byCode(QStringLiteral("AV-shared"), 45);
    ASSERT_TRUE(shared.assetVariant());
    EXPECT_EQ(shared.assetVariant()->getAssetVariantType(), AssetVariantType::skin);
    // The code led to the skin, but id 45 belongs to the preset, so the variant and the type text
    // name different kinds.
    EXPECT_EQ(shared.aliasModel().assetTypeAsString(), QStringLiteral("Preset"));
    EXPECT_EQ(byId(45).assetVariant()->getAssetVariantType(), AssetVariantType::preset);

    const Alias map = byCode(QStringLiteral("AV-map"));
    ASSERT_TRUE(map.assetVariant());
    EXPECT_EQ(map.assetVariant()->getAssetVariantType(), AssetVariantType::srmap);
    // Without an id no type text is set, although the map was found.
    EXPECT_FALSE(map.aliasModel().assetTypeAsString());

    // The first two codes are stored above and the third is not, yet all three must end in the
    // same exception.
    for (const QString& code :
        { QStringLiteral("AV-config"), QStringLiteral("AV-universe"), QStringLiteral("AV-none") }) {
        SCOPED_TRACE(code.toStdString());
        try {
            byCode(code);
            // Reached only if no exception came. It marks the test as failed without leaving the
            // loop, so the remaining codes are still tried.
            ADD_FAILURE() << "no exception";
        } catch (const NoAssetVariantByProductionCodeException& e) {
            EXPECT_EQ(e.toString(),
                QStringLiteral("Alias #[A-1] find no AssetVariant by productionCode #[") + code
                    + QStringLiteral("]!"));
        }
    }
}

} // namespace
