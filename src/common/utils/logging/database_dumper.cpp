/*
 * Renders the content of the database as log text. One path counts the objects of each table and
 * returns a single statistics text; the other logs the objects themselves, table by table, and
 * closes with the counts. Both ask hasType before they query, so a type the open file lacks shows
 * up as zero items. LogData wraps the counting path, for callers that hold a database and for
 * those that rely on the service locator.
 */
#include "common/utils/logging/database_dumper.h"

#include "common/persistence/db.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell {

namespace {

// The map form of a stored object: objects as {k: v}, lists as [a, b], texts unquoted.
QString mapText(const nlohmann::ordered_json& value)
{
    // Recurses through nested values, so {"a": [1, "x"]} becomes {a: [1, x]}. Quotes inside texts
    // are not escaped: the result is for reading, not for parsing.
    if (value.is_object()) {
        QStringList parts;
        for (auto it = value.begin(); it != value.end(); ++it) {
            parts << QString::fromStdString(it.key()) + QStringLiteral(": ") + mapText(it.value());
        }
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (value.is_array()) {
        QStringList parts;
        for (const auto& item : value) {
            parts << mapText(item);
        }
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    // Numbers, booleans and null keep their JSON spelling.
    return QString::fromStdString(value.dump());
}

} // namespace

// Takes the stored type name, such as "AliasSchema", not the short label the log shows.
std::size_t DatabaseDumper::count(const char* type)
{
    // A table the open file does not declare holds nothing.
    const QString name = QString::fromLatin1(type);
    return m_database.hasType(name) ? m_database.countDocs(name, DbQuery::all()) : 0;
}

QString DatabaseDumper::getStatisticsString()
{
    // Pairs of the label shown and the type queried; their order is the order of the output lines.
    static const std::pair<const char*, const char*> kTables[] = {
        { "Alias", "AliasSchema" },
        { "Universe", "UniverseSchema" },
        { "Local", "LocalAssetSchema" },
        { "Music", "MusicAssetSchema" },
        { "Global", "GlobalAssetSchema" },
        { "Sound", "SoundAssetSchema" },
        { "Skin", "SkinAssetSchema" },
        { "Preset", "PresetDataSchema" },
        { "LocSitMusicMap", "LocSitMusicMapSchema" },
        { "User", "UserSchema" },
    };
    QString text;
    for (const auto& [name, type] : kTables) {
        text += QStringLiteral("  Schema ") + QString::fromLatin1(name).toUpper() + QStringLiteral("  :    ")
            + QString::number(count(type)) + QStringLiteral(" items\n");
    }
    return text;
}

// Collects the whole table in one text and logs it as a single entry, so a large table is held in
// memory in full. A type that is not declared still gets its start, count and end lines, with a
// count of 0.
void DatabaseDumper::dumpTable(const Table& table)
{
    const QString name = QString::fromLatin1(table.name);
    const QString upper = name.toUpper();
    QString text = QStringLiteral("Start dumping table ") + name + QLatin1Char('\n');
    std::size_t items = 0;
    if (m_database.hasType(QString::fromLatin1(table.type))) {
        // Each object is taken by value, because the fields left out are erased from it before it
        // is printed.
        for (nlohmann::ordered_json doc :
            m_database.queryDocs(QString::fromLatin1(table.type), DbQuery::all())) {
            for (const QString& key : table.leftOut) {
                // Erasing a key the object does not have changes nothing. Only top-level keys are
                // removed; a nested field of the same name stays.
                doc.erase(key.toStdString());
            }
            // The replacement covers the whole text, including commas inside values: {a: 1, b:
            // x,y} is logged as {a: 1; b: x;y}.
            text += upper + QStringLiteral(" ITEM: ")
                + mapText(doc).replace(QLatin1Char(','), QLatin1Char(';')) + QLatin1Char('\n');
            ++items;
        }
    }
    // Trimming drops the line break after the last item.
    Logger().info(LogModule::general, text.trimmed());
    Logger().info(LogModule::general, upper + QStringLiteral(" ITEMS COUNT: ") + QString::number(items));
    Logger().info(LogModule::general,
        QStringLiteral("End dumping table ") + name + QStringLiteral(" ------------------------------"));
}

QCoro::Task<void> DatabaseDumper::dump()
{
    // The third entry names the fields to leave out of that table's dump. LocSitMusicMap is not
    // dumped here, only counted below.
    const Table tables[] = {
        { "Alias", "AliasSchema", {} },
        { "Universe", "UniverseSchema", {} },
        { "Local", "LocalAssetSchema", { QStringLiteral("localSituations") } },
        { "Music", "MusicAssetSchema", { QStringLiteral("layers") } },
        { "Global", "GlobalAssetSchema", { QStringLiteral("layers") } },
        { "Sound", "SoundAssetSchema", { QStringLiteral("densityLevels") } },
        { "Skin", "SkinAssetSchema", { QStringLiteral("colors") } },
        { "Preset", "PresetDataSchema", {} },
        { "User", "UserSchema", {} },
    };
    for (const Table& table : tables) {
        dumpTable(table);
    }
    // A separate list from the one above, since it has one table more. The counts are queried
    // afresh through count, not carried over from the dump.
    static const std::pair<const char*, const char*> kCounted[] = {
        { "Alias", "AliasSchema" },
        { "Universe", "UniverseSchema" },
        { "Local", "LocalAssetSchema" },
        { "Music", "MusicAssetSchema" },
        { "LocSitMusicMap", "LocSitMusicMapSchema" },
        { "Global", "GlobalAssetSchema" },
        { "Sound", "SoundAssetSchema" },
        { "Skin", "SkinAssetSchema" },
        { "Preset", "PresetDataSchema" },
        { "User", "UserSchema" },
    };
    for (const auto& [name, type] : kCounted) {
        Logger().info(LogModule::general,
            QString::fromLatin1(name).toUpper() + QStringLiteral(" items count: ")
                + QString::number(count(type)));
    }
    // Nothing is awaited before this point, so the dump occupies the calling thread until the last
    // line is logged. The statement is what makes the function a coroutine.
    co_return;
}

void LogData::logDatabaseStats(Db& database)
{
    Logger().info(LogModule::realm,
        QStringLiteral("Database stats   : \n") + DatabaseDumper(database).getStatisticsString());
}

void LogData::logDatabaseStats()
{
    ServiceLocator& locator = ServiceLocator::instance();
    if (locator.isRegistered<Db>()) {
        logDatabaseStats(*locator.get<Db>());
    }
}

} // namespace sonorell
