#pragma once

#include "common/json/json_fields.h"
#include "common/models/asset_variant/asset_variant_type.h"

#include <QList>
#include <QString>

namespace sonorell {

// One asset as the back end's catalogue lists it.
class OrrinAssetReceived {
public:
    OrrinAssetReceived(qint64 id, AssetVariantType assetType, QString name, QList<qint64> assetVariantIds);

    // "id", "name", "assetType" (a back-end kind name) and "assetVariantIds", all required. An
    // unknown kind is the severe error "Asset type not parseable: <text>"; like any other failure
    // it arrives wrapped in SRWrappedException with the object's text as data.
    static OrrinAssetReceived fromJson(const Json& json);

    qint64 id() const { return m_id; }
    AssetVariantType assetType() const { return m_assetType; }
    const QString& name() const { return m_name; }
    const QList<qint64>& assetVariantIds() const { return m_assetVariantIds; }

    bool operator==(const OrrinAssetReceived&) const = default;

private:
    qint64 m_id;
    AssetVariantType m_assetType;
    QString m_name;
    QList<qint64> m_assetVariantIds;
};

} // namespace sonorell
