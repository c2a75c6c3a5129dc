/*
 * Builds an alias model from plain fields and derives its tag list, production code, parsed kind
 * and inactive state in the constructor. Both fromJson and copyWith end in that constructor, so a
 * model they return has derived values that fit its fields. The kind stored there is only a
 * fallback: getAssetType asks the catalogue first.
 */
#include "common/models/alias/alias_model.h"

#include "common/exception_handling/exception_handler.h"
#include "common/models/alias/alias_asset_type_lookup.h"
#include "common/models/alias/tags_converter.h"
#include "common/models/json_record.h"
#include "common/models/json_write.h"
#include "common/models/meta/meta_json.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_handler.h"

namespace sonorell {

namespace {

constexpr std::string_view kAliasModelBlock = "AliasModel";

QString idText(const std::optional<qint64>& id)
{
    return id ? QString::number(*id) : QStringLiteral("null");
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// The tags are parsed from m_fields and not from the parameter, which has been moved from by then.
// This relies on m_fields being declared before m_tagItemList, since members are initialised in
// declaration order.
AliasModel::AliasModel(Fields fields)
    : m_fields(std::move(fields))
    , m_tagItemList(SRAliasTagHandler::instance().parseTags(SRTagParserInput(m_fields.tags,
          SRAliasTagDiagnosticData(m_fields.orrinAliasId, m_fields.orrinAssetVariantId, m_fields.name))))
{
    // Both getValueAsString calls below pass a default and dereference the result unchecked, so
    // they count on getting a value even when the tag is absent.
    const SRAliasTagGetter getter(m_tagItemList);
    // An alias without the tag is kept with the empty code; that is how it is stored.
    m_aliasProductionCode = *getter.getValueAsString(SRAliasTag::aliasProductionCode, QString(), false);
    // Text that tryParse does not recognise leaves m_assetType empty, just as absent text does.
    if (m_fields.assetTypeAsString) {
        m_assetType = AssetVariantTypes::tryParse(*m_fields.assetTypeAsString);
    }
    // The name must be exactly DELETE, in capitals. A missing state tag counts as activeTrue, and
    // of the tag's values only activeFalse makes the alias inactive.
    m_isInactive = m_fields.name == QLatin1String("DELETE")
        || *getter.getValueAsString(SRAliasTag::state, QStringLiteral("activeTrue"), false)
            == QLatin1String("activeFalse");
}

void AliasModel::clearCommentAndPrivacy()
{
    m_fields.comment.reset();
    m_fields.aliasIsPrivate = false;
    m_fields.assetVariantIsPrivate = false;
}

AliasModel AliasModel::fromJson(const Json& json)
{
    return JsonRecord::read(json, [&] {
        JsonRecord::requireObject(json, kAliasModelBlock);
        // The privacy flags and the type text are not read from the object, so they keep their
        // defaults: not private, and no type text.
        Fields fields;
        fields.orrinAliasId = getJsonOptionalField<qint64>(json, "id", kAliasModelBlock);
        fields.name = getJsonField<QString>(json, "name", kAliasModelBlock);
        fields.comment = getJsonOptionalField<QString>(json, "comment", kAliasModelBlock);
        fields.tags = TagsConverter::fromJson(getJsonListField(json, "tags", kAliasModelBlock));
        fields.orrinAssetVariantId = getJsonOptionalField<qint64>(json, "assetVariantId", kAliasModelBlock);
        fields.assetVariantProductionCode
            = getJsonField<QString>(json, "assetVariantProductionCode", kAliasModelBlock);
        // An absent list stays apart from an empty one, and toJson writes it back as null.
        if (const auto packageIds = getJsonOptionalField<JsonList>(json, "packageIds", kAliasModelBlock)) {
            fields.packageIds = jsonIntList(*packageIds, "packageIds");
        }
        return AliasModel(std::move(fields));
    });
}

Json AliasModel::toJson() const
{
    // The privacy flags and the type text are not written, so they do not survive a trip through
    // toJson and fromJson.
    Json json = Json::object();
    json["id"] = m_fields.orrinAliasId ? Json(*m_fields.orrinAliasId) : Json();
    json["name"] = jsonString(m_fields.name);
    json["comment"] = MetaJson::textOrNull(m_fields.comment);
    json["tags"] = JsonWrite::textList(TagsConverter::toJson(m_fields.tags));
    json["assetVariantId"] = m_fields.orrinAssetVariantId ? Json(*m_fields.orrinAssetVariantId) : Json();
    json["assetVariantProductionCode"] = jsonString(m_fields.assetVariantProductionCode);
    json["packageIds"] = m_fields.packageIds ? JsonWrite::intList(*m_fields.packageIds) : Json();
    return json;
}

AliasModel AliasModel::copyWith(std::optional<QString> assetTypeAsString) const
{
    // Only the fields are copied, so the constructor parses the tags again. A mark set by
    // markInactive is not carried over; the copy is inactive only if its name or state tag says
    // so.
    Fields fields = m_fields;
    if (assetTypeAsString) {
        fields.assetTypeAsString = std::move(assetTypeAsString);
    }
    return AliasModel(std::move(fields));
}

AssetVariantType AliasModel::getAssetType(bool reportWhenUnknown) const
{
    // The catalogue outranks the type text: an alias whose id it lists gets that kind even if the
    // text names another. An id it does not list falls through to the text.
    if (m_fields.orrinAliasId) {
        if (const std::optional<AssetVariantType> type = AliasAssetTypeLookup::find(*m_fields.orrinAliasId)) {
            return *type;
        }
    }
    if (m_assetType) {
        return *m_assetType;
    }
    // The exception object is built for the report and not thrown here; after the report the
    // caller gets unknown.
    if (reportWhenUnknown) {
        SRExceptionHandler::instance().reportError(
            std::make_exception_ptr(SRException(QStringLiteral("Cannot determine asset type. 'APC:")
                + m_aliasProductionCode + QStringLiteral(", 'AVId:") + idText(m_fields.orrinAssetVariantId)
                + QStringLiteral(", Name:") + quoted(m_fields.name) + QLatin1Char(','))));
    }
    return AssetVariantType::unknown;
}

QString AliasModel::toString() const
{
    // Asking for the kind with false keeps this method from reporting an undetermined kind, so an
    // alias can be logged without causing a report.
    return QStringLiteral("{ APC:") + quoted(m_aliasProductionCode) + QStringLiteral(", OrrinAliasId:")
        + idText(m_fields.orrinAliasId) + QStringLiteral(", AVId:") + idText(m_fields.orrinAssetVariantId)
        + QStringLiteral(", Name:") + quoted(m_fields.name) + QStringLiteral(", PC:")
        + quoted(m_fields.assetVariantProductionCode) + QStringLiteral(", aliasIsPrivate:")
        + boolText(m_fields.aliasIsPrivate) + QStringLiteral(", assetVariantIsPrivate:")
        + boolText(m_fields.assetVariantIsPrivate) + QStringLiteral(", tags:") + m_tagItemList.toString()
        + QStringLiteral(", assetTypeAsString:") + m_fields.assetTypeAsString.value_or(QStringLiteral("null"))
        + QStringLiteral(" assetType:") + enumText(getAssetType(false)) + QStringLiteral(" }");
}

} // namespace sonorell
