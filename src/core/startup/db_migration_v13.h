#pragma once

#include "common/models/db_meta/db_meta_schema.h"
#include "common/persistence/db_migration.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace sonorell {

// The steps that bring a stored file of an older schema version to version 13. They read the old
// layouts by type and property name and fill what the new layout cannot carry over by itself:
// universe tags, scene ids, and the alias key that changed from an integer id to the production
// code, with every reference to an alias translated.
class DbMigrationV13 {
public:
    static constexpr const char* kTypeName = "DbMigrationV13";
    static constexpr int kVersion = kLatestSchemaVersion;

    using AliasIdMap = std::map<std::int64_t, QString>;

    // Runs the steps for a file of oldVersion; gives the map from old integer alias ids to the
    // production codes that replaced them when the aliases were re-keyed (versions up to 11).
    static std::optional<AliasIdMap> migrate(DbMigration& migration, int oldVersion);

    static void migrateUniverseSchema(DbMigration& migration, int oldVersion);
    static void migrateSceneConfig(DbMigration& migration);
    static std::optional<AliasIdMap> migrateToProductionCodePrimaryKey(
        DbMigration& migration, int oldVersion);

private:
    class Drops;
    static void migratePresetAliasReferences(DbMigration& migration, const AliasIdMap& ids, int oldVersion);
    static int translateConfigList(DbMigration& migration, const nlohmann::ordered_json& oldPreset,
        const char* listName, const char* idField, nlohmann::ordered_json& newList, Drops& drops);
    static void migrateLocSitMusicMap(DbMigration& migration, const AliasIdMap& ids);
    static void migrateLocalAssetSituationMusic(DbMigration& migration, const AliasIdMap& ids);
    static void backfillSkinAssetVariantProductionCodes(DbMigration& migration);
    static bool isAssetVariantPrivate(DbMigration& migration, const nlohmann::ordered_json& alias);
};

} // namespace sonorell
