#pragma once

#include <QString>

#include <optional>

namespace sonorell {

// Where a tag list came from; it only ever appears in the texts of reports.
class SRAliasTagDiagnosticData {
public:
    explicit SRAliasTagDiagnosticData(std::optional<qint64> aliasId = std::nullopt,
        std::optional<qint64> assetVariantId = std::nullopt, QString data = {});

    const std::optional<qint64>& aliasId() const { return m_aliasId; }
    const std::optional<qint64>& assetVariantId() const { return m_assetVariantId; }
    const QString& data() const { return m_data; }

    // "AliasId:3 AvId:7 Data:text"; "DiagnosticData: " in place of the alias id when there is
    // none, and the other two parts only when set.
    QString toString() const;

private:
    std::optional<qint64> m_aliasId;
    std::optional<qint64> m_assetVariantId;
    QString m_data;
};

} // namespace sonorell
