/*
 * Turns the stored objects of one chosen type into ordered key-value maps. A single static table
 * pairs each key with a reader function: tableNames() lists the keys and read() runs the reader
 * whose key matches, so the two can't drift apart. Readers either call the row's own toMap() or,
 * for configurations and users, build the map by hand here. Nested parts travel as an
 * OrderedTextMap inside a QVariant.
 */
#include "features/drawer/utils/db_table_reader.h"

#include "common/blocs/preset/preset_state.h"
#include "common/exception_handling/base_exception.h"
#include "common/models/alias/alias_schema.h"
#include "common/models/configuration/configuration_schema.h"
#include "common/models/global_asset/global_asset_schema.h"
#include "common/models/local_asset/local_asset_schema.h"
#include "common/models/locsit_music_map/locsit_music_map_schema.h"
#include "common/models/music_asset/music_asset_schema.h"
#include "common/models/preset_data/preset_data_schema.h"
#include "common/models/skin_asset/skin_asset_schema.h"
#include "common/models/sound_asset/sound_asset_schema.h"
#include "common/models/user/user_schema.h"
#include "common/persistence/db.h"

#include <QSet>

#include <functional>
#include <optional>

namespace sonorell {

namespace {

// An empty optional becomes an invalid QVariant, so the key can stay in the map and show that no
// value is set.
template <typename T> QVariant optionalValue(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Wraps the map under its own meta type, which DbTableModel tests for to make a subtree of it.
QVariant nested(OrderedTextMap map)
{
    return QVariant::fromValue(std::move(map));
}

// A part that isn't set leaves its key out altogether, while a set part without a value keeps the
// inner key: decisive transitions without a duration give "decisiveTransitions" holding an invalid
// "duration". The order of the blocks is the order of the entries.
OrderedTextMap playbackMap(const AppPlaybackConfigSchema& playback)
{
    OrderedTextMap map;
    if (const auto& part = playback.decisiveTransitions()) {
        map.append({ QStringLiteral("decisiveTransitions"),
            nested({ { QStringLiteral("duration"), optionalValue(part->duration()) } }) });
    }
    if (const auto& part = playback.indecisiveTransitions()) {
        map.append({ QStringLiteral("indecisiveTransitions"),
            nested({ { QStringLiteral("duration"), optionalValue(part->duration()) } }) });
    }
    if (const auto& part = playback.shuffle()) {
        // Boxed one by one into a list of variants, the same shape the situations get below.
        QVariantList durations;
        for (const qint64 duration : part->durations()) {
            durations << QVariant::fromValue(duration);
        }
        map.append({ QStringLiteral("shuffle"),
            nested({ { QStringLiteral("situations"),
                         QVariant(QVariantList(part->situations().cbegin(), part->situations().cend())) },
                { QStringLiteral("durations"), QVariant(durations) } }) });
    }
    if (const auto& part = playback.smoothing()) {
        map.append({ QStringLiteral("smoothing"),
            nested({ { QStringLiteral("duration"), QVariant::fromValue(part->duration()) },
                { QStringLiteral("interval"), QVariant::fromValue(part->interval()) } }) });
    }
    if (const auto& part = playback.stackVolume()) {
        map.append({ QStringLiteral("stackVolume"),
            nested({ { QStringLiteral("duration"), QVariant::fromValue(part->duration()) },
                { QStringLiteral("interval"), QVariant::fromValue(part->interval()) } }) });
    }
    if (const auto& part = playback.maxAmount()) {
        map.append({ QStringLiteral("maxAmount"),
            nested({ { QStringLiteral("locals"), optionalValue(part->locals()) },
                { QStringLiteral("music"), optionalValue(part->music()) } }) });
    }
    return map;
}

OrderedTextMap configurationMap(const ConfigurationSchema& row)
{
    // The seven plain entries are there even without value.
    OrderedTextMap map { { QStringLiteral("id"), row.id() },
        { QStringLiteral("musicHistoryLength"), optionalValue(row.musicHistoryLength()) },
        { QStringLiteral("playlistLength"), optionalValue(row.playlistLength()) },
        { QStringLiteral("orrinAssetVariantHash"), optionalValue(row.orrinAssetVariantHash()) },
        { QStringLiteral("orrinAssetVariantId"), optionalValue(row.orrinAssetVariantId()) },
        { QStringLiteral("orrinAssetVariantProductionCode"),
            optionalValue(row.orrinAssetVariantProductionCode()) },
        { QStringLiteral("orrinAssetVariantType"), optionalValue(row.orrinAssetVariantType()) } };
    // Unlike the plain entries above, this key is absent when no playback is stored. A stored
    // playback with no part set gives an empty map.
    if (row.playback()) {
        map.append({ QStringLiteral("playback"), nested(playbackMap(*row.playback())) });
    }
    if (const auto& curves = row.targetCurves()) {
        OrderedTextMap present;
        // Pointers to the optionals, so the loop can test the four curves by name without copying
        // a formula.
        const std::pair<const char*, const std::optional<FormulaSchema>*> named[]
            = { { "music", &curves->music() }, { "combatMusic", &curves->combatMusic() },
                  { "locals", &curves->locals() }, { "globals", &curves->globals() } };
        for (const auto& [name, curve] : named) {
            if (*curve) {
                present.append({ QString::fromLatin1(name), nested((*curve)->toMap()) });
            }
        }
        // Appended even when no curve was found, so stored curves with all four unset show as an
        // empty "targetCurves".
        map.append({ QStringLiteral("targetCurves"), nested(std::move(present)) });
    }
    return map;
}

// Keys and their order are spelled out by hand, so a further user field appears in the browser
// only once it is added here.
OrderedTextMap userMap(const UserSchema& row)
{
    return { { QStringLiteral("Name"), row.userName() }, { QStringLiteral("Id"), row.id() },
        { QStringLiteral("IsAnonymous"), row.isAnonymous() },
        { QStringLiteral("Timestamp"), row.timestamp() }, { QStringLiteral("Email"), row.email() } };
}

// Works for a type T that Db can list and whose toMap() gives an OrderedTextMap. The rows keep the
// order of Db::all().
template <typename T> QList<OrderedTextMap> plainRows(Db& db)
{
    QList<OrderedTextMap> rows;
    for (const T& row : db.all<T>()) {
        rows << row.toMap();
    }
    return rows;
}

QList<OrderedTextMap> wheelRows(Db& db, const PresetSelectedState* preset)
{
    // A set, since several locals may name the same code. It stays empty without a preset, and
    // then no row passes the filter below.
    QSet<QString> codes;
    if (preset != nullptr) {
        for (const LocalConfig& local : preset->preset.data().locals()) {
            codes.insert(local.aliasProductionCode());
        }
    }
    QList<OrderedTextMap> rows;
    // With locals A, A and B, stored rows for A, C and B come out as those for A and B, each once
    // and in stored order.
    for (const LocSitMusicMapSchema& row : db.all<LocSitMusicMapSchema>()) {
        if (codes.contains(row.locationAliasProductionCode())) {
            rows << row.toMap();
        }
    }
    return rows;
}

using Reader = std::function<QList<OrderedTextMap>(Db&, const PresetSelectedState*)>;

// The one place to add a table: its entry makes the key both listed and readable, and its position
// sets the place in the menu. Built on the first call and kept, so the reference stays valid.
// Readers that don't need the preset take it as an unnamed parameter.
const QList<std::pair<QString, Reader>>& readers()
{
    static const QList<std::pair<QString, Reader>> table {
        { QStringLiteral("AliasSchema"), [](Db& db, auto) { return plainRows<AliasSchema>(db); } },
        { QStringLiteral("LocSitMusicMapSchema"),
            [](Db& db, auto) { return plainRows<LocSitMusicMapSchema>(db); } },
        { QStringLiteral("LocSitWheel"), &wheelRows },
        { QStringLiteral("LocalAssetSchema"), [](Db& db, auto) { return plainRows<LocalAssetSchema>(db); } },
        { QStringLiteral("MusicAssetSchema"), [](Db& db, auto) { return plainRows<MusicAssetSchema>(db); } },
        { QStringLiteral("GlobalAssetSchema"),
            [](Db& db, auto) { return plainRows<GlobalAssetSchema>(db); } },
        { QStringLiteral("SoundAssetSchema"), [](Db& db, auto) { return plainRows<SoundAssetSchema>(db); } },
        { QStringLiteral("PresetDataSchema"), [](Db& db, auto) { return plainRows<PresetDataSchema>(db); } },
        { QStringLiteral("ConfigurationSchema"),
            [](Db& db, auto) {
                QList<OrderedTextMap> rows;
                for (const ConfigurationSchema& row : db.all<ConfigurationSchema>()) {
                    rows << configurationMap(row);
                }
                return rows;
            } },
        { QStringLiteral("SkinAssetSchema"), [](Db& db, auto) { return plainRows<SkinAssetSchema>(db); } },
        { QStringLiteral("UserSchema"),
            [](Db& db, auto) {
                QList<OrderedTextMap> rows;
                for (const UserSchema& row : db.all<UserSchema>()) {
                    rows << userMap(row);
                }
                return rows;
            } },
    };
    return table;
}

} // namespace

const QStringList& DbTableReader::tableNames()
{
    // Derived once from the reader table, so callers can hold on to the returned reference.
    static const QStringList names = [] {
        QStringList made;
        for (const auto& [name, reader] : readers()) {
            made << name;
        }
        return made;
    }();
    return names;
}

// Scans the table for an exact, case-sensitive match: "LocSitWheel" runs wheelRows(), while
// "locsitwheel" reaches the throw. The preset is passed to whichever reader is found, though only
// wheelRows() looks at it.
QList<OrderedTextMap> DbTableReader::read(Db& db, const QString& tableName, const PresetSelectedState* preset)
{
    for (const auto& [name, reader] : readers()) {
        if (name == tableName) {
            return reader(db, preset);
        }
    }
    throw SRException(QStringLiteral("Unknown table name: ") + tableName);
}

} // namespace sonorell
