#pragma once

#include "common/json/json_fields.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sonorell {

// The alias described by a private alias document.
class LocalInstallAliasModel {
public:
    LocalInstallAliasModel(QString assetVariantProductionCode, QString name, QStringList tags,
        std::optional<QString> comment = std::nullopt);

    // "assetVariantProductionCode", "name", "tags", "comment" in this order; no comment as null.
    Json toJson() const;

    const QString& assetVariantProductionCode() const { return m_assetVariantProductionCode; }
    const QString& name() const { return m_name; }
    const QStringList& tags() const { return m_tags; }
    const std::optional<QString>& comment() const { return m_comment; }

    bool operator==(const LocalInstallAliasModel&) const = default;

private:
    QString m_assetVariantProductionCode;
    QString m_name;
    QStringList m_tags;
    std::optional<QString> m_comment;
};

} // namespace sonorell
