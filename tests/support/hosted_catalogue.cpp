/*
 * Builds packages into zip files, describes them in the back end's JSON lists and has the content
 * host serve their bytes. host() appends to four member arrays and then hands the routes the whole
 * arrays, so later calls add to earlier ones. Hash and size are taken from the written zip, the
 * same bytes the content host sends.
 */
#include "support/hosted_catalogue.h"

#include <QCryptographicHash>

#include <algorithm>

namespace sonorell::tests {

HostedCatalogue::HostedCatalogue(LoopbackBackend& backend, LoopbackServer& contentHost)
    : m_backend(backend)
    , m_contentHost(contentHost)
{
}

void HostedCatalogue::host(const QList<HostedPackage>& packages)
{
    for (const HostedPackage& hosted : packages) {
        const QString zip
            = hosted.package.build().writeZip(m_packages.filePath(QStringLiteral("p%1.zip").arg(hosted.id)));
        const QByteArray bytes = readFileBytes(zip);
        const std::string hash
            = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
        // The offsets tie one package's records together: id 1 gives variant 101 and asset 1101.
        // Ids have to differ between packages, since the zip's name and the download path are
        // built from them too.
        const qint64 variant = hosted.id + 100;
        const qint64 asset = variant + 1000;
        // The variant's production code is the one its package's meta block names, as the
        // installed records keep it and the database checks compare it.
        const auto meta = hosted.package.srasset.find("meta");
        // A missing meta block, or a code that is absent or not a string, falls back to a code
        // made from the variant id, such as "AV101".
        const bool named = meta != hosted.package.srasset.end() && meta->contains("productionCode")
            && meta->at("productionCode").is_string();
        const std::string variantCode = named ? meta->at("productionCode").get<std::string>()
                                              : QStringLiteral("AV%1").arg(variant).toStdString();
        const QString path = QStringLiteral("/p%1").arg(hosted.id);
        // Two plain strings in braces make a JSON array, not an object, which is what lets the
        // loop below append to it.
        nlohmann::json tags
            = { (QStringLiteral("aliasProductionCode=") + hosted.package.productionCode).toStdString(),
                  (QStringLiteral("universe=") + hosted.universe).toStdString() };
        for (const QString& tag : hosted.tags) {
            tags.push_back(tag.toStdString());
        }
        m_aliases.push_back({ { "id", hosted.id }, { "name", hosted.package.assetName.toStdString() },
            { "comment", nullptr }, { "tags", tags }, { "assetVariantId", variant },
            { "assetVariantProductionCode", variantCode }, { "packageIds", nullptr } });
        m_variants.push_back({ { "id", variant }, { "assetId", asset },
            { "name", QStringLiteral("Variant %1").arg(variant).toStdString() },
            { "productionCode", variantCode }, { "fileHash", hash },
            { "variantVersions", { { { "fileSize", bytes.size() } } } }, { "aliasIds", { hosted.id } } });
        m_assets.push_back({ { "id", asset }, { "name", hosted.package.assetName.toStdString() },
            { "assetType", hosted.assetType.toStdString() }, { "assetVariantIds", { variant } } });
        m_links.push_back({ { "assetVariantId", variant }, { "productionCode", variantCode },
            { "link", m_contentHost.url(path).toString().toStdString() }, { "hash", hash } });
        ScriptedResponse response;
        response.body = bytes;
        response.gate = hosted.gate;
        // Half the package, at most 1024 bytes, goes out before the gate: 600 bytes give 300, 5000
        // give 1024. The rest is left to send even for a small package.
        response.gateAfterBytes = hosted.gate ? std::min<qsizetype>(bytes.size() / 2, 1024) : 0;
        m_contentHost.setResponse("GET", path, response);
    }
    const auto serve = [this](const char* route, const nlohmann::json& body) {
        m_backend.setRouteJson(QString::fromLatin1(route), QByteArray::fromStdString(body.dump()));
    };
    // The envelopes differ by route: aliases and assets sit under "data", owned aliases under
    // "aliases", while variants and links are bare arrays.
    serve("/api/v1/aliases", { { "data", m_aliases } });
    serve("/api/v1/assetVariants", m_variants);
    serve("/api/v1/assets", { { "data", m_assets } });
    serve("/api/v1/customer/ownedAliases", { { "aliases", m_aliases } });
    serve("/api/v1/avdl", m_links);
}

void HostedCatalogue::serveEmpty()
{
    // Only the routes change. The member arrays keep their records, so a later host() lists the
    // earlier packages again beside the new ones.
    m_backend.setRouteJson(QStringLiteral("/api/v1/customer/ownedAliases"), R"({"aliases":[]})");
    m_backend.setRouteJson(QStringLiteral("/api/v1/avdl"), "[]");
    m_backend.setRouteJson(QStringLiteral("/api/v1/aliases"), R"({"data":[]})");
    m_backend.setRouteJson(QStringLiteral("/api/v1/assetVariants"), "[]");
    m_backend.setRouteJson(QStringLiteral("/api/v1/assets"), R"({"data":[]})");
}

} // namespace sonorell::tests
