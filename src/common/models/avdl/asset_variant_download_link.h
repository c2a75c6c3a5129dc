#pragma once

#include "common/json/json_fields.h"

#include <QString>

namespace sonorell {

// Where to download one asset variant's package, and the hash it is stored under.
class AssetVariantDownloadLink {
public:
    AssetVariantDownloadLink(qint64 assetVariantId, QString productionCode, QString link, QString hash);

    // All four keys required; the id must be a JSON integer. Any failure raises
    // SRWrappedException with the object's text as data.
    static AssetVariantDownloadLink fromJson(const Json& json);
    Json toJson() const;
    // "{ AVId:7, PC:P, Hash: H,  }"; the link is left out.
    QString toString() const;

    qint64 assetVariantId() const { return m_assetVariantId; }
    const QString& productionCode() const { return m_productionCode; }
    const QString& link() const { return m_link; }
    const QString& hash() const { return m_hash; }

    bool operator==(const AssetVariantDownloadLink&) const = default;

private:
    qint64 m_assetVariantId;
    QString m_productionCode;
    QString m_link;
    QString m_hash;
};

} // namespace sonorell
