/*
 * Declares the old alias record and converts it to and from its stored document and to a display
 * map. The declaration, the document and the map are each built in two steps: the record's own
 * properties first, then the variant links supplied by the base class. Reading splits the same
 * way, with the fields picked out here and the links left to the base, which gets the same
 * document.
 */
#include "common/models/legacy/alias_schema_old.h"

#include "common/models/config/schema_support.h"
#include "common/models/variant_list.h"
#include "common/persistence/db_doc.h"

namespace sonorell {

// Used by fromDoc() alone: the second argument lets the base read its links from the document that
// the fields came from, so both halves describe one record. The public constructor gives the base
// no document.
AliasSchemaOld::AliasSchemaOld(Fields fields, const nlohmann::ordered_json& doc)
    : AliasVariantLinks(doc)
    , m_fields(std::move(fields))
{
}

DbSchemaRef AliasSchemaOld::schema()
{
    // The list is joined from two sources before it is frozen in a const declaration, hence the
    // lambda, which runs once on the first call.
    static const DbSchemaRef declaration = [] {
        std::vector<DbProperty> properties { db::primaryKey(QStringLiteral("id"), DbValueType::integer),
            db::text(QStringLiteral("name")), db::text(QStringLiteral("comment"), true),
            db::list(QStringLiteral("tags"), DbValueType::text),
            db::integer(QStringLiteral("assetVariantId"), true),
            db::text(QStringLiteral("assetVariantProductionCode")),
            db::list(QStringLiteral("packageIds"), DbValueType::integer) };
        // Naming the result makes begin() and end() below refer to one and the same vector.
        const std::vector<DbProperty> more = linkProperties();
        properties.insert(properties.end(), more.begin(), more.end());
        return std::make_shared<const DbObjectSchema>(
            QStringLiteral("AliasSchema"), DbObjectKind::topLevel, std::move(properties));
    }();
    return declaration;
}

nlohmann::ordered_json AliasSchemaOld::toDoc() const
{
    const Fields& f = m_fields;
    nlohmann::ordered_json doc
        = { { "id", f.id }, { "name", dbdoc::of(f.name) }, { "comment", dbdoc::of(f.comment) },
              { "tags", dbdoc::of(f.tags) }, { "assetVariantId", dbdoc::of(f.assetVariantId) },
              { "assetVariantProductionCode", dbdoc::of(f.assetVariantProductionCode) },
              { "packageIds", f.packageIds } };
    // Comes after the initialiser because the links are added to a document that already holds the
    // seven properties above.
    appendLinksToDoc(doc);
    return doc;
}

AliasSchemaOld AliasSchemaOld::fromDoc(const nlohmann::ordered_json& doc)
{
    // std::int64_t and qint64 can be distinct types of equal width, which makes their vectors
    // unrelated types. The ids are therefore copied through iterators further down: [12, -3] gives
    // the same two ids.
    const std::vector<std::int64_t> packageIds = dbdoc::integerList(doc, "packageIds");
    return AliasSchemaOld(
        {
            .id = dbdoc::integer(doc, "id"),
            .name = dbdoc::text(doc, "name"),
            .comment = dbdoc::optText(doc, "comment"),
            .tags = dbdoc::textList(doc, "tags"),
            .assetVariantId = dbdoc::optInteger(doc, "assetVariantId"),
            .assetVariantProductionCode = dbdoc::text(doc, "assetVariantProductionCode"),
            .packageIds = std::vector<qint64>(packageIds.begin(), packageIds.end()),
        },
        doc);
}

OrderedTextMap AliasSchemaOld::toMap() const
{
    const Fields& f = m_fields;
    OrderedTextMap map { { QStringLiteral("id"), f.id }, { QStringLiteral("name"), f.name },
        { QStringLiteral("comment"), SchemaSupport::optional(f.comment) }, { QStringLiteral("tags"), f.tags },
        { QStringLiteral("assetVariantId"), SchemaSupport::optional(f.assetVariantId) },
        { QStringLiteral("assetVariantProductionCode"), f.assetVariantProductionCode },
        { QStringLiteral("packageIds"), variantList(f.packageIds) } };
    // Appending the links last keeps the map in the order of schema().
    appendLinksToMap(map);
    return map;
}

} // namespace sonorell
