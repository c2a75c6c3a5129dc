/*
 * Reads a location document into an immutable object and refuses one that does not cover the fixed
 * set of situations. fromJson opens the document, reads the body fields, compares the situations
 * with requiredSituations and then builds the object. The constructor makes no such comparison, so
 * a location mapped from stored data can lack a situation.
 */
#include "common/models/local_asset/local_asset.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/installed_asset/asset_document.h"
#include "common/models/installed_asset/embedded_lists.h"
#include "common/models/meta/content_document.h"

#include <algorithm>

namespace sonorell {

namespace {

constexpr std::string_view kLocalAssetBlock = ContentDocument::kLocalKey;

void requireSituations(const std::vector<LocalSituation>& situations, const UuidValue& id)
{
    // Looks from the required names to the given ones, so further or repeated names pass. Combat,
    // relaxed and mystical without sinister throws, and so does an empty list.
    const bool complete = std::ranges::all_of(LocalAsset::requiredSituations(), [&](const QString& name) {
        return std::ranges::any_of(
            situations, [&](const LocalSituation& situation) { return situation.situation() == name; });
    });
    if (!complete) {
        throw PlainException(
            QStringLiteral("Missing for one or more situation on %1.srasset.").arg(id.uuid()));
    }
}

} // namespace

const QStringList& LocalAsset::requiredSituations()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const QStringList names { QStringLiteral("combat"), QStringLiteral("relaxed"),
        QStringLiteral("mystical"), QStringLiteral("sinister") };
    return names;
}

LocalAsset::LocalAsset(AssetVariantFields variant, QString defaultDisplayName,
    std::optional<QString> description, std::vector<LocalSituation> situations)
    : InstalledAsset(std::move(variant))
    , m_defaultDisplayName(std::move(defaultDisplayName))
    , m_description(std::move(description))
    , m_situations(std::move(situations))
{
}

LocalAsset LocalAsset::fromJson(const Json& document)
{
    const AssetDocument asset = AssetDocument::read(document, ContentDocument::kLocalKey);
    const Json& body = asset.body();
    UuidValue id = getJsonUuidField(body, "id", kLocalAssetBlock);
    QString defaultDisplayName = getJsonField<QString>(body, "defaultDisplayName", kLocalAssetBlock);
    const std::optional<Json> description = getJsonOptionalField<Json>(body, "description", kLocalAssetBlock);
    std::vector<LocalSituation> situations = EmbeddedLists::mapped(
        getJsonObjectListField(body, "situations", kLocalAssetBlock), &LocalSituation::fromJson);
    // Has to come before the return, which moves both the id and the situations away; the id is
    // needed for the error text.
    requireSituations(situations, id);
    return LocalAsset(asset.variantFields(std::move(id)), std::move(defaultDisplayName),
        AssetJson::optionalText(description, "description", kLocalAssetBlock), std::move(situations));
}

} // namespace sonorell
