/*
 * Turns one catalogue object into an asset value. fromJson first reads the raw fields inside
 * JsonRecord::read, then translates the kind's text into an AssetVariantType outside it, and
 * builds the asset only when both steps succeed.
 */
#include "common/services/backend_client/orrin_asset_received.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/json_record.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr std::string_view kOrrinAssetReceivedBlock = "OrrinAssetReceived";

} // namespace

OrrinAssetReceived::OrrinAssetReceived(
    qint64 id, AssetVariantType assetType, QString name, QList<qint64> assetVariantIds)
    : m_id(id)
    , m_assetType(assetType)
    , m_name(std::move(name))
    , m_assetVariantIds(std::move(assetVariantIds))
{
}

OrrinAssetReceived OrrinAssetReceived::fromJson(const Json& json)
{
    // Carries the raw values out of the lambda, so that the kind's text can be judged after
    // JsonRecord::read has returned.
    struct Fields {
        qint64 id;
        QString name;
        QString typeText;
        QList<qint64> variantIds;
    };
    const Fields fields = JsonRecord::read(json, [&] {
        JsonRecord::requireObject(json, kOrrinAssetReceivedBlock);
        // Braced initialisers run from left to right, so with several bad fields the first in this
        // order is the one that raises. The order must also match the members of Fields.
        return Fields { getJsonField<qint64>(json, "id", kOrrinAssetReceivedBlock),
            getJsonField<QString>(json, "name", kOrrinAssetReceivedBlock),
            getJsonField<QString>(json, "assetType", kOrrinAssetReceivedBlock),
            getJsonIntListField(json, "assetVariantIds", kOrrinAssetReceivedBlock) };
    });
    const std::optional<AssetVariantType> type = AssetVariantTypes::tryParse(fields.typeText);
    if (!type.has_value()) {
        // Severe, and not wrapped: the catalogue names a kind this program does not know.
        throw SRSevereErrorException(QStringLiteral("Asset type not parseable: ") + fields.typeText);
    }
    return OrrinAssetReceived(fields.id, *type, fields.name, fields.variantIds);
}

} // namespace sonorell
