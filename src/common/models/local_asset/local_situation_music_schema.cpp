#include "common/models/local_asset/local_situation_music_schema.h"

#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

LocalSituationMusicSchema::LocalSituationMusicSchema(QString situation, QStringList aliasProductionCodes)
    : m_situation(std::move(situation))
    , m_aliasProductionCodes(std::move(aliasProductionCodes))
{
}

DbSchemaRef LocalSituationMusicSchema::schema()
{
    // The name must stay equal to the one LocalAssetSchema gives for its musicAliasIds list, which
    // finds this type by text.
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("LocalSituationMusicSchema"), DbObjectKind::embedded,
        std::vector<DbProperty> { db::text(QStringLiteral("situation")),
            db::list(QStringLiteral("aliasProductionCodes"), DbValueType::text) });
    return declaration;
}

nlohmann::ordered_json LocalSituationMusicSchema::toDoc() const
{
    // nlohmann makes an object of this list because each element is a pair that starts with a
    // string.
    return { { "situation", dbdoc::of(m_situation) },
        { "aliasProductionCodes", dbdoc::of(m_aliasProductionCodes) } };
}

LocalSituationMusicSchema LocalSituationMusicSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    return LocalSituationMusicSchema(
        dbdoc::text(doc, "situation"), dbdoc::textList(doc, "aliasProductionCodes"));
}

OrderedTextMap LocalSituationMusicSchema::toMap() const
{
    return { { QStringLiteral("situation"), m_situation },
        { QStringLiteral("aliasProductionCodes"), m_aliasProductionCodes } };
}

} // namespace sonorell
