#include "common/models/locsit_music_map/locsit_music_map_schema.h"

#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

#include <QVariant>

namespace sonorell {

namespace {

// A missing text becomes an invalid QVariant, which stays distinct from an empty text.
QVariant optionalValue(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

LocSitMusicMapSchema::LocSitMusicMapSchema(QString locationAliasProductionCode, QString situation,
    QString musicAliasProductionCode, double distance, std::optional<QString> locationAliasName,
    std::optional<QString> musicAliasName)
    : m_locationAliasProductionCode(std::move(locationAliasProductionCode))
    , m_situation(std::move(situation))
    , m_musicAliasProductionCode(std::move(musicAliasProductionCode))
    , m_distance(distance)
    , m_locationAliasName(std::move(locationAliasName))
    , m_musicAliasName(std::move(musicAliasName))
{
}

// Built on the first call and shared by all later ones. The two properties passed with true are
// those held as optional members, and the two indexed ones form the pair by which rows are looked
// up.
DbSchemaRef LocSitMusicMapSchema::schema()
{
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("LocSitMusicMapSchema"), DbObjectKind::topLevel,
        std::vector<DbProperty> { db::indexed(db::text(QStringLiteral("locationAliasProductionCode"))),
            db::indexed(db::text(QStringLiteral("situation"))),
            db::text(QStringLiteral("musicAliasProductionCode")), db::real(QStringLiteral("distance")),
            db::text(QStringLiteral("locationAliasName"), true),
            db::text(QStringLiteral("musicAliasName"), true) });
    return declaration;
}

nlohmann::ordered_json LocSitMusicMapSchema::toDoc() const
{
    return { { "locationAliasProductionCode", dbdoc::of(m_locationAliasProductionCode) },
        { "situation", dbdoc::of(m_situation) },
        { "musicAliasProductionCode", dbdoc::of(m_musicAliasProductionCode) }, { "distance", m_distance },
        { "locationAliasName", dbdoc::of(m_locationAliasName) },
        { "musicAliasName", dbdoc::of(m_musicAliasName) } };
}

LocSitMusicMapSchema LocSitMusicMapSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // The arguments follow the constructor's order. The three leading texts have the same type, so
    // the compiler would not notice if two of them were swapped.
    return LocSitMusicMapSchema(dbdoc::text(doc, "locationAliasProductionCode"),
        dbdoc::text(doc, "situation"), dbdoc::text(doc, "musicAliasProductionCode"),
        dbdoc::real(doc, "distance"), dbdoc::optText(doc, "locationAliasName"),
        dbdoc::optText(doc, "musicAliasName"));
}

// Lists the fields in an order of its own, with the readable alias names ahead of the codes; it
// does not have to match the document.
OrderedTextMap LocSitMusicMapSchema::toMap() const
{
    return { { QStringLiteral("locationAliasName"), optionalValue(m_locationAliasName) },
        { QStringLiteral("situation"), m_situation },
        { QStringLiteral("musicAliasName"), optionalValue(m_musicAliasName) },
        { QStringLiteral("locationAliasProductionCode"), m_locationAliasProductionCode },
        { QStringLiteral("musicAliasProductionCode"), m_musicAliasProductionCode },
        { QStringLiteral("distance"), m_distance } };
}

DbSchemaList locSitMusicMapSchemaConfig()
{
    return { LocSitMusicMapSchema::schema() };
}

} // namespace sonorell
