#pragma once

#include "common/json/json_fields.h"

#include <QList>
#include <QString>

namespace sonorell {

// One asset variant as the back end's catalogue lists it.
class OrrinAssetVariantReceived {
public:
    OrrinAssetVariantReceived(qint64 id, qint64 assetId, QString name, QString productionCode, QString hash,
        qint64 size, QList<qint64> aliasIds);

    // "id", "assetId", "name", "productionCode", "fileHash", "variantVersions" (the first
    // version's "fileSize" is the size) and "aliasIds", all required; an empty version list
    // fails. Any failure raises SRWrappedException with the object's text as data.
    static OrrinAssetVariantReceived fromJson(const Json& json);

    // "{ AVId:7, Name:N, PC:P, Size:10, Hash: H }"
    QString toString() const;

    qint64 id() const { return m_id; }
    qint64 assetId() const { return m_assetId; }
    const QString& name() const { return m_name; }
    const QString& productionCode() const { return m_productionCode; }
    const QString& hash() const { return m_hash; }
    qint64 size() const { return m_size; }
    const QList<qint64>& aliasIds() const { return m_aliasIds; }

    bool operator==(const OrrinAssetVariantReceived&) const = default;

private:
    qint64 m_id;
    qint64 m_assetId;
    QString m_name;
    QString m_productionCode;
    QString m_hash;
    qint64 m_size;
    QList<qint64> m_aliasIds;
};

} // namespace sonorell
