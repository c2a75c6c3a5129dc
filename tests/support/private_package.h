#pragma once

#include "support/ready_package.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <nlohmann/json.hpp>

namespace sonorell::tests {

// An alias document (.sralias) as private packages and the install folder carry it: document type
// "alias" and the tag naming the alias production code, then the extra tags.
struct AliasDocument {
    QString aliasProductionCode;
    std::optional<QString> assetVariantProductionCode = std::nullopt;
    std::optional<QString> name = std::nullopt;
    QStringList extraTags = {};

    nlohmann::ordered_json json() const;
    // Writes the document to the path, with its folders, and returns the path.
    QString write(const QString& path) const;
};

// The ready package of a kind as a private package: no back-end identity, the given alias documents
// named "<asset name>-<n>.sralias". Presets need none and get none.
ReadyPackage privatePackage(ReadyPackage::Kind kind, const QList<AliasDocument>& aliases);

// A music map as a private package: a meta .srasset of type "srmap" with the production code and
// variant name, the alias documents and the CSV files by name.
struct PrivateMapPackage {
    QString productionCode;
    QString variantName;
    QList<AliasDocument> aliases;
    QList<FixturePackage::Entry> csvFiles;

    // The CSV text of the rows (header first), "\r\n" line ends.
    static QByteArray csv(const QList<QStringList>& rows);

    ReadyPackage ready() const;
};

} // namespace sonorell::tests
