/*
 * Converts a download link record to and from JSON and gives a short text form of it. Reading
 * checks the object first, then its fields, and builds the record only when each field was read.
 * Writing uses the same four keys, so the output can be read back.
 */
#include "common/models/avdl/asset_variant_download_link.h"

#include "common/models/json_record.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

// Passed to each check and field read to name the record they belong to.
constexpr std::string_view kAssetVariantDownloadLinkBlock = "AssetVariantDownloadLink";

} // namespace

AssetVariantDownloadLink::AssetVariantDownloadLink(
    qint64 assetVariantId, QString productionCode, QString link, QString hash)
    : m_assetVariantId(assetVariantId)
    , m_productionCode(std::move(productionCode))
    , m_link(std::move(link))
    , m_hash(std::move(hash))
{
}

AssetVariantDownloadLink AssetVariantDownloadLink::fromJson(const Json& json)
{
    // The checks run inside the lambda so that a failure in any of them passes through
    // JsonRecord::read, which adds the object's text to the exception.
    return JsonRecord::read(json, [&] {
        // Comes before the field reads, which look up keys and so need an object.
        JsonRecord::requireObject(json, kAssetVariantDownloadLinkBlock);
        const auto assetVariantId
            = getJsonField<qint64>(json, "assetVariantId", kAssetVariantDownloadLinkBlock);
        auto productionCode = getJsonField<QString>(json, "productionCode", kAssetVariantDownloadLinkBlock);
        auto link = getJsonField<QString>(json, "link", kAssetVariantDownloadLinkBlock);
        auto hash = getJsonField<QString>(json, "hash", kAssetVariantDownloadLinkBlock);
        return AssetVariantDownloadLink(
            assetVariantId, std::move(productionCode), std::move(link), std::move(hash));
    });
}

Json AssetVariantDownloadLink::toJson() const
{
    Json json = Json::object();
    json["assetVariantId"] = m_assetVariantId;
    json["productionCode"] = jsonString(m_productionCode);
    json["link"] = jsonString(m_link);
    json["hash"] = jsonString(m_hash);
    return json;
}

QString AssetVariantDownloadLink::toString() const
{
    return QStringLiteral("{ AVId:") + QString::number(m_assetVariantId) + QStringLiteral(", PC:")
        + m_productionCode + QStringLiteral(", Hash: ") + m_hash + QStringLiteral(",  }");
}

} // namespace sonorell
