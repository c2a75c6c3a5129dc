/*
 * Builds sample variants of the installed kinds and stores them, each wrapped in an alias, in a
 * temporary database for tests. A test makes a variant with InstalledVariants and hands it to
 * install, which derives the alias record from the variant through aliasModel and passes both to
 * the alias provider. The fixture members depend on their order: the database is set up and
 * registered before the provider is fetched.
 */
#pragma once

#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/models/configuration/configuration_asset.h"
#include "common/models/global_asset/global_asset.h"
#include "common/models/local_asset/local_asset.h"
#include "common/models/locsit_music_map_asset/locsit_music_map_asset.h"
#include "common/models/music_asset/music_asset.h"
#include "common/models/preset_data/preset_data.h"
#include "common/models/skin_asset/skin_asset.h"
#include "common/models/sound_asset/sound_asset.h"
#include "common/models/universe/universe.h"
#include "common/utils/task_utils.h"
#include "core/startup/db_startup.h"
#include "support/registered_temp_db.h"

#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace sonorell::tests {

// One variant of each installed kind, made from an id, a back-end variant id (none for a private
// variant) and a variant production code.
struct InstalledVariants {
    // The hash is derived from the id, so id "a" gives "hash-a" and variants with different ids
    // never share a hash. The asset name is the same for all of them.
    static AssetVariantFields fields(const QString& id, std::optional<qint64> backendId, const QString& code)
    {
        return { UuidValue(id), backendId, QStringLiteral("hash-") + id, code, QStringLiteral("Asset") };
    }
    static GlobalAsset global(const QString& id, std::optional<qint64> backendId, const QString& code = {})
    {
        // The id serves twice, as the variant's own id and as the second argument, so one text
        // from the caller keeps both distinct between variants.
        return GlobalAsset(fields(id, backendId, code), UuidValue(id), QStringLiteral("Wind"), {});
    }
    static LocalAsset local(const QString& id, std::optional<qint64> backendId, const QString& code = {})
    {
        return LocalAsset(fields(id, backendId, code), QStringLiteral("Forest"), std::nullopt, {});
    }
    static MusicAsset music(const QString& id, std::optional<qint64> backendId, const QString& code = {})
    {
        return MusicAsset(fields(id, backendId, code), UuidValue(id), std::nullopt, {});
    }
    static SoundAsset sound(const QString& id, std::optional<qint64> backendId, const QString& code = {})
    {
        return SoundAsset(fields(id, backendId, code), QStringLiteral("Rain"), std::nullopt, {});
    }
    static SkinAsset skin(const QString& id, std::optional<qint64> backendId, const QString& code = {})
    {
        return SkinAsset(fields(id, backendId, code), QStringLiteral("Night"), 0.5, {});
    }
    static PresetData preset(const QString& id, std::optional<qint64> backendId, const QString& code = {})
    {
        // Presets take their own parameter struct instead of AssetVariantFields, so no hash is
        // given here.
        return PresetData(
            { .id = UuidValue(id), .assetVariantId = backendId, .orrinAssetVariantProductionCode = code });
    }
    static ConfigurationAsset configuration(std::optional<qint64> backendId, const QString& code = {})
    {
        // There is no id parameter and the hash is fixed, so two configurations made here differ
        // only in back-end id and production code.
        return ConfigurationAsset::defaults().copyWith(QStringLiteral("hash"), backendId, code);
    }
    static Universe universe(const QString& id, std::optional<qint64> backendId, const QString& code = {})
    {
        // The tag "universe=Sea" is the same one aliasModel puts on every alias, so aliases and
        // this universe match by tag.
        return Universe({ .id = UuidValue(id),
            .orrinAssetVariantId = backendId,
            .productionCode = code,
            .tagsAsStrings = QStringList { QStringLiteral("universe=Sea") },
            .defaultDisplayName = QStringLiteral("Sea") });
    }
    static LocSitMusicMapAsset map(std::optional<qint64> backendId, const QString& code)
    {
        return LocSitMusicMapAsset(
            backendId, QStringLiteral("hash"), code, QStringLiteral("Standard"), QStringLiteral("Map"));
    }
};

// The alias record of a production code, pointing at a variant by back-end id and production code.
inline AliasModel aliasModel(const QString& code, std::optional<qint64> variantId = std::nullopt,
    const QString& variantCode = {}, std::optional<QString> typeText = std::nullopt)
{
    // The alias's own code travels in a tag, not in a field: "A-1" gives the name "Name A-1" and
    // the tag "aliasProductionCode=A-1".
    return AliasModel({ .name = QStringLiteral("Name ") + code,
        .tags = { QStringLiteral("aliasProductionCode=") + code, QStringLiteral("universe=Sea") },
        .orrinAssetVariantId = variantId,
        .assetVariantProductionCode = variantCode,
        .assetTypeAsString = std::move(typeText) });
}

// A real encrypted database with every type of the current schema, registered for the providers
// that take it from the service locator.
class InstalledContentDbTest : public ::testing::Test {
protected:
    // Stores the alias with its variant, which the database stores beside it.
    template <typename Asset> void install(const QString& code, const Asset& variant)
    {
        // Both pointers of the alias record are read from the variant itself, so they cannot
        // disagree with what is stored. A variant without a production code gives an empty text,
        // as aliasModel takes a plain QString. The alias owns a copy of the variant, so callers
        // may pass a temporary.
        waitForTask(aliases->create(Alias(aliasModel(code, variant.orrinAssetVariantId(),
                                              variant.orrinAssetVariantProductionCode().value_or(QString())),
            std::make_shared<const Asset>(variant))));
    }

    // Must stay the first member: members are built in this order and destroyed in reverse, so the
    // registration exists before the other two are set up and outlives them.
    RegisteredTempDb temp { DbStartup::latestSchemaList() };
    std::shared_ptr<Db> db = temp.db();
    std::shared_ptr<DbAliasDataProvider> aliases = DbAliasDataProvider::instance();
};

} // namespace sonorell::tests
