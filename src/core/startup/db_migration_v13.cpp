/*
 * Rewrites the objects of an older stored file into the new layout, reading the old JSON by
 * property name and editing the new objects in place. The entry point runs three steps in order:
 * universes are rebuilt, scenes without an id get one, and aliases are re-keyed from integer ids
 * to production codes. The last step first builds a map from old id to code and then passes it to
 * the steps that translate references in presets, map rows and local assets. References whose id
 * is not in that map are dropped with a warning and counted, while an old layout of unexpected
 * shape stops the migration with an exception.
 */
#include "core/startup/db_migration_v13.h"

#include "common/persistence/db_exceptions.h"
#include "common/utils/alias_tag_handling/alias_production_code_parser.h"
#include "common/utils/uuid_v1.h"
#include "core/startup/db_startup.h"

#include <QStringList>

#include <vector>

namespace sonorell {

namespace {

using Json = nlohmann::ordered_json;

const QString kAlias = QStringLiteral("AliasSchema");
const QString kUniverse = QStringLiteral("UniverseSchema");
const QString kPreset = QStringLiteral("PresetDataSchema");
const QString kMap = QStringLiteral("LocSitMusicMapSchema");
const QString kLocal = QStringLiteral("LocalAssetSchema");

void info(const QString& text)
{
    DbStartup::logInfo(text);
}
void warning(const QString& text)
{
    DbStartup::logWarning(text);
}

QString quotedText(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Old layouts are read by property name; a property that is not there means the file is not what
// the migration expects, and the open fails.
const Json& field(const Json& doc, const char* name)
{
    // A value that is not an object is treated like an object without the property, so both end in
    // the same exception.
    const auto it = doc.is_object() ? doc.find(name) : doc.end();
    if (it == doc.end()) {
        throw DbSchemaException(
            QStringLiteral("Migration v13: the old layout has no property ") + QLatin1String(name));
    }
    // The reference points into doc, so it must not be used after doc is gone or changed.
    return *it;
}

// Accepts only a JSON integer: a text such as "12" or a fraction such as 12.0 throws instead of
// being converted.
std::int64_t integerField(const Json& doc, const char* name)
{
    const Json& value = field(doc, name);
    if (!value.is_number_integer()) {
        throw DbSchemaException(QStringLiteral("Migration v13: property ") + QLatin1String(name)
            + QStringLiteral(" of the old layout is not an integer"));
    }
    return value.get<std::int64_t>();
}

// Absent and null both mean "no reference" and give an empty result. A value of another type still
// throws, through integerField.
std::optional<std::int64_t> optionalIntegerField(const Json& doc, const char* name)
{
    const auto it = doc.find(name);
    if (it == doc.end() || it->is_null()) {
        return std::nullopt;
    }
    return integerField(doc, name);
}

// The property must exist, or field throws. A null or other non-text value becomes an empty
// string, so callers cannot tell it from stored empty text.
QString textField(const Json& doc, const char* name)
{
    const Json& value = field(doc, name);
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// Absent, null, non-text and "" all count as empty, so a caller may fill the property in each of
// these cases. Unlike textField, it does not throw when the property is missing.
bool isEmptyText(const Json& doc, const char* name)
{
    const auto it = doc.find(name);
    return it == doc.end() || !it->is_string() || it->get<std::string>().empty();
}

// The elements of an old list, whether the old layout embeds them or links objects stored by
// themselves (the scenes of version 4 and earlier).
// Whether the old layout stores `property` in the objects that `owner`'s `path` of properties
// leads to (the entries of a list, say). The version-4 layout declares several types in today's
// form, whose references are production codes already: they carry over and need no translation.
bool oldDeclares(
    const DbMigration& migration, QString type, std::initializer_list<const char*> path, const char* property)
{
    // type is a copy that moves one step along the path each round. For kLocal with the path
    // "musicAliasIds" it becomes the type of that list's entries, which is then asked for
    // "aliasIds". With an empty path the owner itself is asked.
    for (const char* step : path) {
        const DbObjectSchema* schema = migration.oldSchema(type);
        const DbProperty* declared = schema != nullptr ? schema->property(QLatin1String(step)) : nullptr;
        if (declared == nullptr || declared->type != DbValueType::object) {
            return false;
        }
        type = declared->target;
    }
    const DbObjectSchema* schema = migration.oldSchema(type);
    return schema != nullptr && schema->property(QLatin1String(property)) != nullptr;
}

// Gives pointers, not copies, in list order: callers pair element i with element i of the new
// list. The pointers stay valid only while the old objects do.
std::vector<const Json*> oldElements(
    const DbMigration& migration, const QString& type, const Json& doc, const char* name)
{
    const DbObjectSchema* schema = migration.oldSchema(type);
    const DbProperty* property = schema != nullptr ? schema->property(QLatin1String(name)) : nullptr;
    if (property != nullptr && property->type == DbValueType::object) {
        const DbObjectSchema* target = migration.oldSchema(property->target);
        // The target is stored as objects of its own, so the list in doc holds links and the
        // migration has to look the objects up.
        if (target != nullptr && !target->isEmbedded()) {
            return migration.linkedOldList(type, doc, QLatin1String(name));
        }
    }
    std::vector<const Json*> elements;
    const Json& list = field(doc, name);
    if (!list.is_array()) {
        throw DbSchemaException(QStringLiteral("Migration v13: property ") + QLatin1String(name)
            + QStringLiteral(" of the old layout is not a list"));
    }
    for (const Json& element : list) {
        elements.push_back(&element);
    }
    return elements;
}

// Gives the list for writing. A missing property, or one that is not an array, is replaced by an
// empty array, so callers can index or append without a check. Adding a property may move the
// other members of doc, so take references to them afterwards.
Json& newList(Json& doc, const char* name)
{
    Json& list = doc[name];
    if (!list.is_array()) {
        list = Json::array();
    }
    return list;
}

Json textJson(const QString& text)
{
    return Json(text.toStdString());
}

// Calls visit(old object, its new object, key) for each old object of a type keyed by "id" whose
// new object is still there.
template <typename Visit> void forEachKept(DbMigration& migration, const QString& type, Visit visit)
{
    // An old object without a new counterpart is skipped silently, so references in it are neither
    // translated nor counted as dropped.
    for (const Json& old : migration.oldObjects(type)) {
        const QString id = textField(old, "id");
        if (Json* kept = migration.findNew(type, id)) {
            visit(old, *kept, id);
        }
    }
}

} // namespace

// Looks old alias ids up and counts, with a warning, those that have no code.
class DbMigrationV13::Drops {
public:
    // Keeps a reference to the map, which must outlive this object.
    explicit Drops(const AliasIdMap& ids)
        : m_ids(ids)
    {
    }

    std::optional<QString> resolve(std::int64_t id, const QString& where)
    {
        const auto it = m_ids.find(id);
        if (it != m_ids.end()) {
            return it->second;
        }
        warning(QStringLiteral("Migration v13: could not resolve alias id %1 in %2 - dropped")
                    .arg(QString::number(id), where));
        // Counts references, not distinct ids: one unknown id used in three places adds three.
        ++m_count;
        return std::nullopt;
    }
    // Appends the codes of a list of old integer ids, in order; gives how many resolved.
    int appendAll(const Json& oldIds, Json& codes, const QString& where)
    {
        // Unresolved ids leave no gap. With ids 3, 9, 4 and no code for 9, the codes of 3 and 4
        // are appended and the result is 2. Codes already in the list stay in front.
        int resolved = 0;
        for (const Json& id : oldIds) {
            if (!id.is_number_integer()) {
                throw DbSchemaException(
                    QStringLiteral("Migration v13: a list of alias ids holds a non-integer"));
            }
            if (const auto code = resolve(id.get<std::int64_t>(), where)) {
                codes.push_back(textJson(*code));
                ++resolved;
            }
        }
        return resolved;
    }
    int count() const { return m_count; }

private:
    const AliasIdMap& m_ids;
    int m_count = 0;
};

// Gives an empty result both when the file is already at kVersion or later and when it is newer
// than version 11, whose aliases need no re-keying. An exception from a step passes straight to
// the caller, and "completed" is then not logged.
std::optional<DbMigrationV13::AliasIdMap> DbMigrationV13::migrate(DbMigration& migration, int oldVersion)
{
    if (oldVersion >= kVersion) {
        return std::nullopt;
    }
    const QString versions
        = QStringLiteral("Migration schema %1 to new schema %2").arg(oldVersion).arg(kVersion);
    info(versions + QStringLiteral(" running ..."));
    migrateUniverseSchema(migration, oldVersion);
    migrateSceneConfig(migration);
    std::optional<AliasIdMap> ids = migrateToProductionCodePrimaryKey(migration, oldVersion);
    info(versions + QStringLiteral(" completed"));
    return ids;
}

void DbMigrationV13::migrateUniverseSchema(DbMigration& migration, int oldVersion)
{
    if (oldVersion > 9) {
        return;
    }
    int migrated = 0;
    // The single old tag becomes a list of one: "tag": "x" turns into "tags": ["x"]. A missing id,
    // displayName or tag throws.
    for (const Json& old : migration.oldObjects(kUniverse)) {
        // Replaced as a whole: back-end id, hash and production code stay absent.
        migration.addOrReplaceNew(kUniverse,
            Json { { "id", field(old, "id") }, { "defaultDisplayName", field(old, "displayName") },
                { "tags", Json::array({ field(old, "tag") }) } });
        ++migrated;
    }
    info(QStringLiteral("Migrated %1 Universe entries").arg(migrated));
}

// Has no version check of its own, so it runs for each file that migrate lets through. Only scenes
// without a usable id are given one; existing ids stay as they are, since other data may refer to
// them.
void DbMigrationV13::migrateSceneConfig(DbMigration& migration)
{
    int updated = 0;
    for (Json* preset : migration.newObjects(kPreset)) {
        for (Json& scene : newList(*preset, "scenes")) {
            if (scene.is_object() && isEmptyText(scene, "id")) {
                scene["id"] = textJson(createUuidV1().toString(QUuid::WithoutBraces));
                ++updated;
            }
        }
    }
    info(QStringLiteral("Updated %1 embedded scenes with missing UUIDs.").arg(updated));
}

std::optional<DbMigrationV13::AliasIdMap> DbMigrationV13::migrateToProductionCodePrimaryKey(
    DbMigration& migration, int oldVersion)
{
    if (oldVersion > 11) {
        return std::nullopt;
    }
    AliasIdMap ids;
    // Points at the surviving new record of each code, so that a later duplicate can delete it.
    // The pointers are held across deleteNew calls, so the loop relies on the other records
    // staying where they are.
    std::map<QString, Json*> records;
    int dropped = 0;
    const std::vector<Json>& aliases = migration.oldObjects(kAlias);
    for (std::size_t i = 0; i < aliases.size(); ++i) {
        const Json& old = aliases[i];
        // The sign carries meaning: a negative id makes the new record private below.
        const std::int64_t id = integerField(old, "id");
        const QString name = textField(old, "name");
        QStringList tags;
        for (const Json& tag : field(old, "tags")) {
            if (tag.is_string()) {
                tags.append(QString::fromStdString(tag.get<std::string>()));
            }
        }
        const QString code = AliasProductionCodeParser::parse(tags);
        // Old and new records are paired by position in the old list, because the new key is only
        // being worked out here.
        Json* record = migration.newObjectFor(kAlias, i);
        if (record == nullptr) {
            throw DbException(
                QStringLiteral("Migration v13: no new alias record for alias ") + QString::number(id));
        }
        // The alias is left out of ids, so references to it fail to resolve in the later steps and
        // are dropped there too.
        if (code.isEmpty()) {
            warning(
                QStringLiteral("Migration v13: alias %1 (%2) has no aliasProductionCode tag - alias dropped")
                    .arg(QString::number(id), quotedText(name)));
            migration.deleteNew(kAlias, record);
            ++dropped;
            continue;
        }
        // For example, ids 4 and 7 both give code "A": the record of 4 is deleted and that of 7
        // stays. Afterwards ids maps both 4 and 7 to "A", records holds one entry, and dropped has
        // gone up by one.
        const auto earlier = records.find(code);
        if (earlier != records.end()) {
            warning(
                QStringLiteral("Migration v13: duplicate production code %1 (alias %2 %3) - last one wins")
                    .arg(quotedText(code), QString::number(id), quotedText(name)));
            migration.deleteNew(kAlias, earlier->second);
            ++dropped;
        }
        // Also the id of a record that a later duplicate replaced keeps resolving, to that code.
        ids[id] = code;
        (*record)["aliasProductionCode"] = textJson(code);
        (*record)["aliasIsPrivate"] = id < 0;
        (*record)["assetVariantIsPrivate"] = isAssetVariantPrivate(migration, *record);
        records[code] = record;
    }
    info(QStringLiteral("Migration v13: re-keyed %1 aliases (dropped: %2)").arg(records.size()).arg(dropped));

    // The reference steps start only after the loop, since a reference may name any alias and
    // needs the complete map.
    migratePresetAliasReferences(migration, ids, oldVersion);
    migrateLocSitMusicMap(migration, ids);
    migrateLocalAssetSituationMusic(migration, ids);
    backfillSkinAssetVariantProductionCodes(migration);
    return ids;
}

// Private here means that the deciding variant has no id, either absent or null. An alias without
// any of the listed links gives false.
bool DbMigrationV13::isAssetVariantPrivate(DbMigration& migration, const Json& alias)
{
    // The first linked variant decides; a map variant alone is never private.
    static const std::pair<const char*, const char*> kLinks[] = {
        { "globalAssetVariant", "orrinAssetVariantId" },
        { "localAssetVariant", "orrinAssetVariantId" },
        { "musicAssetVariant", "orrinAssetVariantId" },
        { "soundAssetVariant", "orrinAssetVariantId" },
        { "presetAssetVariant", "assetVariantId" },
        { "skinAssetVariant", "orrinAssetVariantId" },
        { "configurationAssetVariant", "orrinAssetVariantId" },
        { "universeAssetVariant", "orrinAssetVariantId" },
    };
    // The order of kLinks matters, as the first link that is found ends the search. If a music
    // variant has a null id and a universe variant has one set, the answer is true because music
    // comes earlier.
    for (const auto& [link, idProperty] : kLinks) {
        const Json* variant = migration.linkedNew(kAlias, alias, QLatin1String(link));
        if (variant != nullptr) {
            const auto id = variant->find(idProperty);
            return id == variant->end() || id->is_null();
        }
    }
    return false;
}

void DbMigrationV13::migratePresetAliasReferences(
    DbMigration& migration, const AliasIdMap& ids, int oldVersion)
{
    Drops drops(ids);
    int translated = 0;
    forEachKept(migration, kPreset, [&](const Json& old, Json& kept, const QString& presetId) {
        Json* preset = &kept;
        // A preset with an unknown alias id is kept without a code, unlike the config list entries
        // below, which are removed.
        if (const std::optional<std::int64_t> aliasId = optionalIntegerField(old, "aliasId")) {
            if (const auto code = drops.resolve(*aliasId, QStringLiteral("preset ") + presetId)) {
                (*preset)["aliasProductionCode"] = textJson(*code);
                ++translated;
            }
        }
        translated
            += translateConfigList(migration, old, "locals", "aliasId", newList(*preset, "locals"), drops);
        translated
            += translateConfigList(migration, old, "sounds", "aliasId", newList(*preset, "sounds"), drops);
        translated
            += translateConfigList(migration, old, "globals", "aliasId", newList(*preset, "globals"), drops);
        // The entries of "special" hold the alias id under "id", not "aliasId".
        translated
            += translateConfigList(migration, old, "special", "id", newList(*preset, "special"), drops);

        const std::vector<const Json*> oldScenes = oldElements(migration, kPreset, old, "scenes");
        Json& newScenes = newList(*preset, "scenes");
        // Scenes are paired by position, which works because this migration removes none. The
        // second bound guards against a new list shorter than the old one.
        for (std::size_t i = 0; i < oldScenes.size() && i < newScenes.size(); ++i) {
            const auto oldParameters = oldScenes[i]->find("parameters");
            const auto newParameters = newScenes[i].find("parameters");
            if (oldParameters == oldScenes[i]->end() || oldParameters->is_null()
                || newParameters == newScenes[i].end() || !newParameters->is_object()) {
                continue;
            }
            // Music ids are read only from version 11, as the caller has already returned for
            // newer versions.
            if (oldVersion >= 11) {
                if (const std::optional<std::int64_t> musicId
                    = optionalIntegerField(*oldParameters, "musicAliasId")) {
                    if (const auto code
                        = drops.resolve(*musicId, QStringLiteral("scene music of preset ") + presetId)) {
                        (*newParameters)["musicAliasProductionCode"] = textJson(*code);
                        ++translated;
                    }
                }
            }
            // "globalsIndex" must exist once a scene has parameters on both sides; without it,
            // field throws.
            translated += drops.appendAll(field(*oldParameters, "globalsIndex"),
                newList(*newParameters, "globalsProductionCodes"),
                QStringLiteral("scene globals of preset ") + presetId);
        }
    });
    info(QStringLiteral("Migration v13: translated %1 preset alias references (dropped: %2)")
             .arg(translated)
             .arg(drops.count()));
}

int DbMigrationV13::translateConfigList(DbMigration& migration, const Json& oldPreset, const char* listName,
    const char* idField, Json& newEntries, Drops& drops)
{
    // An old type without this integer field needs no translation, so the new entries are left
    // untouched and nothing is counted.
    if (!oldDeclares(migration, kPreset, { listName }, idField)) {
        return 0;
    }
    const std::vector<const Json*> oldEntries = oldElements(migration, kPreset, oldPreset, listName);
    const QString where
        = quotedText(QLatin1String(listName)) + QStringLiteral(" of preset ") + textField(oldPreset, "id");
    int translated = 0;
    std::vector<std::size_t> unresolved;
    // Nothing is erased during this loop, because old entry i must keep matching new entry i until
    // all have been looked up.
    for (std::size_t i = 0; i < oldEntries.size() && i < newEntries.size(); ++i) {
        if (const auto code = drops.resolve(integerField(*oldEntries[i], idField), where)) {
            newEntries[i]["aliasProductionCode"] = textJson(*code);
            ++translated;
        } else {
            unresolved.push_back(i);
        }
    }
    // From the highest position down, so that the positions still to remove stay valid.
    for (auto it = unresolved.rbegin(); it != unresolved.rend(); ++it) {
        // With four entries and 1 and 3 unresolved, erasing 3 and then 1 leaves the old 0 and 2.
        // Going upwards, erasing 1 would shift the rest and position 3 would no longer exist.
        newEntries.erase(*it);
    }
    return translated;
}

void DbMigrationV13::migrateLocSitMusicMap(DbMigration& migration, const AliasIdMap& ids)
{
    int translated = 0;
    int deleted = 0;
    const std::vector<Json>& rows = migration.oldObjects(kMap);
    // The empty path asks the row type itself. When it does not declare the integer id, the loop
    // never runs, the rows stay as they are and the log reports zero.
    const bool integerIds = oldDeclares(migration, kMap, {}, "locationAliasId");
    for (std::size_t i = 0; integerIds && i < rows.size(); ++i) {
        Json* row = migration.newObjectFor(kMap, i);
        if (row == nullptr) {
            continue;
        }
        const std::int64_t locationId = integerField(rows[i], "locationAliasId");
        const std::int64_t musicId = integerField(rows[i], "musicAliasId");
        // Looks in the map directly instead of through Drops, so a row that lacks one or both
        // codes gives a single warning and counts once.
        const auto location = ids.find(locationId);
        const auto music = ids.find(musicId);
        if (location != ids.end() && music != ids.end()) {
            (*row)["locationAliasProductionCode"] = textJson(location->second);
            (*row)["musicAliasProductionCode"] = textJson(music->second);
            ++translated;
        } else {
            // Never kept half-translated.
            warning(QStringLiteral(
                "Migration v13: could not resolve LocSitMusicMap row (location: %1, music: %2) - row deleted")
                        .arg(QString::number(locationId), QString::number(musicId)));
            migration.deleteNew(kMap, row);
            ++deleted;
        }
    }
    info(QStringLiteral("Migration v13: translated %1 LocSitMusicMap rows (deleted: %2)")
             .arg(translated)
             .arg(deleted));
}

// Unlike the preset config lists, an entry whose ids all fail to resolve is kept, with an empty
// list of codes.
void DbMigrationV13::migrateLocalAssetSituationMusic(DbMigration& migration, const AliasIdMap& ids)
{
    Drops drops(ids);
    int translated = 0;
    forEachKept(migration, kLocal, [&](const Json& old, Json& local, const QString& assetId) {
        const std::vector<const Json*> oldEntries = oldElements(migration, kLocal, old, "musicAliasIds");
        Json& newEntries = newList(local, "musicAliasIds");
        // Asks about the type of the list's entries, not the asset. Where it is false, the entries
        // already carry codes and appending would be wrong.
        const bool integerIds = oldDeclares(migration, kLocal, { "musicAliasIds" }, "aliasIds");
        for (std::size_t i = 0; integerIds && i < oldEntries.size() && i < newEntries.size(); ++i) {
            translated += drops.appendAll(field(*oldEntries[i], "aliasIds"),
                newList(newEntries[i], "aliasProductionCodes"),
                QStringLiteral("situation music of local asset ") + assetId);
        }
    });
    info(QStringLiteral("Migration v13: translated %1 local asset situation music references (dropped: %2)")
             .arg(translated)
             .arg(drops.count()));
}

// Copies an alias's variant code to its linked skin. It runs after the re-keying, so aliases
// dropped there no longer supply codes.
void DbMigrationV13::backfillSkinAssetVariantProductionCodes(DbMigration& migration)
{
    int backfilled = 0;
    for (Json* alias : migration.newObjects(kAlias)) {
        Json* skin = migration.linkedNew(kAlias, *alias, QStringLiteral("skinAssetVariant"));
        // Fills gaps only: a code the skin already has is never overwritten, and an alias without
        // a code has nothing to give.
        if (skin == nullptr || !isEmptyText(*skin, "orrinAssetVariantProductionCode")
            || isEmptyText(*alias, "assetVariantProductionCode")) {
            continue;
        }
        (*skin)["orrinAssetVariantProductionCode"] = (*alias)["assetVariantProductionCode"];
        ++backfilled;
    }
    if (backfilled > 0) {
        info(QStringLiteral("Migration v13: backfilled skin production codes for %1 skins").arg(backfilled));
    }
}

} // namespace sonorell
