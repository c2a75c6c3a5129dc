/*
 * Declares the embedded database object for one colour entry and moves it to and from a stored
 * document. Two colours are plain texts and the foreground colour may be absent, a difference that
 * the declaration, the document functions and the map each have to keep.
 */
#include "common/models/skin_asset/color_schema.h"

#include "common/models/installed_asset/stored_asset_variant.h"
#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

ColorSchema::ColorSchema(QString color1, QString color2, std::optional<QString> foregroundColor)
    : m_color1(std::move(color1))
    , m_color2(std::move(color2))
    , m_foregroundColor(std::move(foregroundColor))
{
}

DbSchemaRef ColorSchema::schema()
{
    // Only foregroundColor passes the extra true, just as it is the only optional member.
    static const DbSchemaRef declaration
        = std::make_shared<const DbObjectSchema>(QStringLiteral("ColorSchema"), DbObjectKind::embedded,
            std::vector<DbProperty> { db::text(QStringLiteral("color1")), db::text(QStringLiteral("color2")),
                db::text(QStringLiteral("foregroundColor"), true) });
    return declaration;
}

nlohmann::ordered_json ColorSchema::toDoc() const
{
    return { { "color1", dbdoc::of(m_color1) }, { "color2", dbdoc::of(m_color2) },
        { "foregroundColor", dbdoc::of(m_foregroundColor) } };
}

ColorSchema ColorSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // optText keeps an absent foreground colour absent, so that consumers can tell it from a
    // colour that was set.
    return ColorSchema(
        dbdoc::text(doc, "color1"), dbdoc::text(doc, "color2"), dbdoc::optText(doc, "foregroundColor"));
}

OrderedTextMap ColorSchema::toMap() const
{
    return { { QStringLiteral("color1"), m_color1 }, { QStringLiteral("color2"), m_color2 },
        { QStringLiteral("foregroundColor"), variantOrNull(m_foregroundColor) } };
}

} // namespace sonorell
