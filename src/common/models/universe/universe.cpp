/*
 * Builds the values of a content world and derives its tag from its tag list. The default
 * constructor, fromJson and copyWith all end in the Fields constructor, so tags are parsed in one
 * place and m_tag and m_tagItemList follow from m_tagsAsStrings. A universe read by fromJson has
 * no tag list, and so no tag, until copyWith makes one that has.
 */
#include "common/models/universe/universe.h"

#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_handler.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr std::string_view kUniverseBlock = "universe";

} // namespace

Universe::Universe()
    : Universe(Fields())
{
}

// The texts in fields are moved into the members, so the body reads the members; only the
// reporting flag is taken from fields there.
Universe::Universe(Fields fields)
    : m_id(std::move(fields.id))
    , m_orrinAssetVariantId(fields.orrinAssetVariantId)
    , m_orrinAssetVariantHash(std::move(fields.orrinAssetVariantHash))
    , m_productionCode(std::move(fields.productionCode))
    , m_tagsAsStrings(std::move(fields.tagsAsStrings))
    , m_defaultDisplayName(std::move(fields.defaultDisplayName))
{
    // An empty list is not an absent one: it is parsed, giving a tag item list but no tag.
    if (!m_tagsAsStrings) {
        return;
    }
    m_tagItemList = SRAliasTagHandler::instance().parseTags(SRTagParserInput(m_tagsAsStrings,
        SRAliasTagDiagnosticData(
            std::nullopt, m_orrinAssetVariantId, m_defaultDisplayName.value_or(QString()))));
    m_tag
        = SRAliasTagGetter(*m_tagItemList).getUniverseTagValue(std::nullopt, fields.reportMissingUniverseTag);
}

Universe Universe::fromJson(const Json& document)
{
    const Json universe = getJsonDocumentObject(document, kUniverseBlock, kTypeName);
    UuidValue id = getJsonUuidField(universe, "id", kUniverseBlock);
    // Read as raw JSON so that null, which is allowed, can be told from a wrong type, which is
    // refused below.
    const Json displayName = getJsonField<Json>(universe, "defaultDisplayName", kUniverseBlock);
    if (!displayName.is_null() && !displayName.is_string()) {
        throw UnexceptedFieldTypeException(QStringLiteral("defaultDisplayName"),
            QString::fromLatin1(kUniverseBlock), QStringLiteral("String?"), jsonFoundTypeName(displayName));
    }
    return Universe({ .id = std::move(id),
        .defaultDisplayName = displayName.is_null()
            ? std::nullopt
            : std::optional<QString>(QString::fromStdString(displayName.get<std::string>())) });
}

Universe Universe::copyWith(std::optional<QString> productionCode, std::optional<QStringList> tagsAsStrings,
    std::optional<QString> orrinAssetVariantHash, std::optional<qint64> orrinAssetVariantId) const
{
    // A call without arguments therefore gives a universe without tags, hash or back-end id.
    return Universe({ .id = m_id,
        .orrinAssetVariantId = orrinAssetVariantId,
        .orrinAssetVariantHash = std::move(orrinAssetVariantHash),
        .productionCode = productionCode ? std::move(productionCode) : m_productionCode,
        .tagsAsStrings = std::move(tagsAsStrings),
        .defaultDisplayName = m_defaultDisplayName });
}

} // namespace sonorell
