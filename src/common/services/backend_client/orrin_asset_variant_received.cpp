/*
 * Turns one catalogue object into an asset variant value and gives it a text form. The reading and
 * the construction both happen inside JsonRecord::read, so a failure at any field leaves no
 * half-filled object.
 */
#include "common/services/backend_client/orrin_asset_variant_received.h"

#include "common/models/json_record.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr std::string_view kOrrinAssetVariantReceivedBlock = "OrrinAssetVariantReceived";

} // namespace

OrrinAssetVariantReceived::OrrinAssetVariantReceived(qint64 id, qint64 assetId, QString name,
    QString productionCode, QString hash, qint64 size, QList<qint64> aliasIds)
    : m_id(id)
    , m_assetId(assetId)
    , m_name(std::move(name))
    , m_productionCode(std::move(productionCode))
    , m_hash(std::move(hash))
    , m_size(size)
    , m_aliasIds(std::move(aliasIds))
{
}

OrrinAssetVariantReceived OrrinAssetVariantReceived::fromJson(const Json& json)
{
    return JsonRecord::read(json, [&] {
        JsonRecord::requireObject(json, kOrrinAssetVariantReceivedBlock);
        const auto id = getJsonField<qint64>(json, "id", kOrrinAssetVariantReceivedBlock);
        const auto assetId = getJsonField<qint64>(json, "assetId", kOrrinAssetVariantReceivedBlock);
        auto name = getJsonField<QString>(json, "name", kOrrinAssetVariantReceivedBlock);
        auto productionCode = getJsonField<QString>(json, "productionCode", kOrrinAssetVariantReceivedBlock);
        auto hash = getJsonField<QString>(json, "fileHash", kOrrinAssetVariantReceivedBlock);
        // The size is not a field of the variant itself; it has to be taken from this nested list.
        const JsonList versions
            = getJsonObjectListField(json, "variantVersions", kOrrinAssetVariantReceivedBlock);
        // Must come before front(), which is undefined on an empty list.
        if (versions.empty()) {
            throw DataConvertFailedException(QStringLiteral("variantVersions"),
                QStringLiteral("List<Object>"), QStringLiteral("no version"));
        }
        // Only the first version counts: file sizes 10 and 20, in that order, give 10. The block
        // name changes to "variantVersions" because the field is read from the nested object.
        const auto size = getJsonField<qint64>(versions.front(), "fileSize", "variantVersions");
        auto aliasIds = getJsonIntListField(json, "aliasIds", kOrrinAssetVariantReceivedBlock);
        return OrrinAssetVariantReceived(id, assetId, std::move(name), std::move(productionCode),
            std::move(hash), size, std::move(aliasIds));
    });
}

// The asset id and the alias ids are left out, so two variants that compare unequal can give the
// same text.
QString OrrinAssetVariantReceived::toString() const
{
    return QStringLiteral("{ AVId:") + QString::number(m_id) + QStringLiteral(", Name:") + m_name
        + QStringLiteral(", PC:") + m_productionCode + QStringLiteral(", Size:") + QString::number(m_size)
        + QStringLiteral(", Hash: ") + m_hash + QStringLiteral(" }");
}

} // namespace sonorell
