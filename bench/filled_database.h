#pragma once

// A version-13 database as an installation with content holds it: 2,000 aliases, each linking one
// variant of a kind in turn, and 50 presets with 8 scenes each. Shared by the benchmarks that
// start on a filled database.
#include "common/persistence/db.h"
#include "core/startup/db_startup.h"

#include <QString>

#include <map>
#include <vector>

namespace sonorell::bench {

using Json = nlohmann::ordered_json;

constexpr int kAliases = 2000;
constexpr int kPresets = 50;
constexpr int kScenesPerPreset = 8;

using SchemaMap = std::map<QString, DbSchemaRef>;

inline Json sampleScalar(const DbProperty& property, const QString& key)
{
    switch (property.type) {
    case DbValueType::text:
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
inline Json sample(const DbObjectSchema& schema, const SchemaMap& schemas, const QString& key, int listLength)
{
    Json doc = Json::object();
    for (const DbProperty& property : schema.properties()) {
        const std::string name = property.name.toStdString();
        if (property.type != DbValueType::object) {
            const Json value = sampleScalar(property, key);
            doc[name] = property.list ? Json::array({ value, value }) : value;
            continue;
        }
        const DbObjectSchema& target = *schemas.at(property.target);
        if (!target.isEmbedded()) {
            doc[name] = property.list ? Json::array() : Json(nullptr);
        } else if (property.list) {
            doc[name] = Json::array();
            for (int i = 0; i < listLength; ++i) {
                doc[name].push_back(sample(target, schemas, key + QLatin1Char('-') + QString::number(i), 2));
            }
        } else {
            doc[name] = sample(target, schemas, key, 2);
        }
    }
    return doc;
}

// Adds the aliases and presets to a database opened with DbStartup::latestSchemaList().
inline void fillDatabase(Db& database)
{
    SchemaMap schemas;
    for (const DbSchemaRef& schema : DbStartup::latestSchemaList()) {
        schemas.emplace(schema->name(), schema);
    }
    const DbObjectSchema& alias = *schemas.at(QStringLiteral("AliasSchema"));
    // Each alias links one variant of a kind in turn, as installed content does.
    std::vector<const DbProperty*> variantLinks;
    for (const DbProperty& property : alias.properties()) {
        if (property.type == DbValueType::object && !property.list
            && !schemas.at(property.target)->isEmbedded()
            && property.target != QStringLiteral("PresetDataSchema")) {
            variantLinks.push_back(&property);
        }
    }
    database.write([&] {
        for (int i = 0; i < kAliases; ++i) {
            const QString code = QStringLiteral("XY%1-A1").arg(100000 + i);
            Json doc = sample(alias, schemas, code, 2);
            const DbProperty& link = *variantLinks[static_cast<std::size_t>(i) % variantLinks.size()];
            doc[link.name.toStdString()]
                = sample(*schemas.at(link.target), schemas, code + QStringLiteral("-V"), 4);
            database.addDoc(alias.name(), doc);
        }
        const DbObjectSchema& preset = *schemas.at(QStringLiteral("PresetDataSchema"));
        for (int i = 0; i < kPresets; ++i) {
            database.addDoc(
                preset.name(), sample(preset, schemas, QStringLiteral("preset-%1").arg(i), kScenesPerPreset));
        }
    });
}

} // namespace sonorell::bench
