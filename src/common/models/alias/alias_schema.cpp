#include "common/models/alias/alias_schema.h"

#include "common/models/config/schema_support.h"
#include "common/models/variant_list.h"
#include "common/persistence/db_doc.h"

namespace sonorell {

// The base reads its own links from the same document. Only this constructor fills links; the
// public one leaves them empty for the setters.
AliasSchema::AliasSchema(Fields fields, const nlohmann::ordered_json& doc)
    : AliasVariantLinks(doc)
    , m_fields(std::move(fields))
    , m_configuration(dbdoc::embedded<ConfigurationSchema>(doc, "configurationAssetVariant"))
    , m_universe(dbdoc::embedded<UniverseSchema>(doc, "universeAssetVariant"))
{
}

DbSchemaRef AliasSchema::schema()
{
    // Built once by the first call, which C++ makes thread-safe, and shared by later calls.
    // Building it runs the schema() of the linked types, so none of those may call back into this
    // one.
    static const DbSchemaRef declaration = [] {
        std::vector<DbProperty> properties { db::primaryKey(QStringLiteral("aliasProductionCode")),
            db::boolean(QStringLiteral("aliasIsPrivate")), db::text(QStringLiteral("name")),
            db::text(QStringLiteral("comment"), true), db::list(QStringLiteral("tags"), DbValueType::text),
            db::text(QStringLiteral("assetVariantProductionCode")),
            db::boolean(QStringLiteral("assetVariantIsPrivate")),
            db::list(QStringLiteral("packageIds"), DbValueType::integer) };
        const std::vector<DbProperty> more = linkProperties();
        properties.insert(properties.end(), more.begin(), more.end());
        properties.push_back(
            db::object(QStringLiteral("configurationAssetVariant"), ConfigurationSchema::schema()->name()));
        properties.push_back(
            db::object(QStringLiteral("universeAssetVariant"), UniverseSchema::schema()->name()));
        return std::make_shared<const DbObjectSchema>(
            QStringLiteral("AliasSchema"), DbObjectKind::topLevel, std::move(properties));
    }();
    return declaration;
}

nlohmann::ordered_json AliasSchema::toDoc() const
{
    const Fields& f = m_fields;
    // An ordered_json keeps keys in the order of insertion, so the order of these steps is the
    // order of the document.
    nlohmann::ordered_json doc = { { "aliasProductionCode", dbdoc::of(f.aliasProductionCode) },
        { "aliasIsPrivate", f.aliasIsPrivate }, { "name", dbdoc::of(f.name) },
        { "comment", dbdoc::of(f.comment) }, { "tags", dbdoc::of(f.tags) },
        { "assetVariantProductionCode", dbdoc::of(f.assetVariantProductionCode) },
        { "assetVariantIsPrivate", f.assetVariantIsPrivate },
        { "packageIds", std::vector<qint64>(f.packageIds.begin(), f.packageIds.end()) } };
    appendLinksToDoc(doc);
    doc["configurationAssetVariant"] = dbdoc::ofEmbedded(m_configuration);
    doc["universeAssetVariant"] = dbdoc::ofEmbedded(m_universe);
    return doc;
}

AliasSchema AliasSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // The ids are copied one by one because std::int64_t and qint64 can be different types of the
    // same width, such as long and long long.
    QList<qint64> packageIds;
    for (const std::int64_t id : dbdoc::integerList(doc, "packageIds")) {
        packageIds.append(id);
    }
    // The document goes along as a second argument so that the private constructor can read the
    // links from it.
    return AliasSchema(
        {
            .aliasProductionCode = dbdoc::text(doc, "aliasProductionCode"),
            .aliasIsPrivate = dbdoc::boolean(doc, "aliasIsPrivate"),
            .name = dbdoc::text(doc, "name"),
            .comment = dbdoc::optText(doc, "comment"),
            .tags = dbdoc::textList(doc, "tags"),
            .assetVariantProductionCode = dbdoc::text(doc, "assetVariantProductionCode"),
            .assetVariantIsPrivate = dbdoc::boolean(doc, "assetVariantIsPrivate"),
            .packageIds = std::move(packageIds),
        },
        doc);
}

OrderedTextMap AliasSchema::toMap() const
{
    const Fields& f = m_fields;
    OrderedTextMap map { { QStringLiteral("aliasProductionCode"), f.aliasProductionCode },
        { QStringLiteral("aliasIsPrivate"), f.aliasIsPrivate }, { QStringLiteral("name"), f.name },
        { QStringLiteral("comment"), SchemaSupport::optional(f.comment) }, { QStringLiteral("tags"), f.tags },
        { QStringLiteral("assetVariantProductionCode"), f.assetVariantProductionCode },
        { QStringLiteral("assetVariantIsPrivate"), f.assetVariantIsPrivate },
        { QStringLiteral("packageIds"), variantList(f.packageIds) } };
    // Appending after the plain fields puts the base links next and the universe link last.
    appendLinksToMap(map);
    map.append({ QStringLiteral("universeAssetVariant"), AliasLinks::map2(m_universe) });
    return map;
}

} // namespace sonorell
