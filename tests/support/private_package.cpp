/*
 * Turns short descriptions of aliases and music maps into ready packages laid out as private ones.
 * AliasDocument::json is the single source of the alias text, whether it is written to disk or
 * added to a package. The functions here only fill in a ReadyPackage; its build method makes the
 * final package from it.
 */
#include "support/private_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace sonorell::tests {

namespace {

using Json = nlohmann::ordered_json;

// toStdString gives UTF-8, the encoding the JSON library expects of its strings.
Json text(const QString& value)
{
    return Json(value.toStdString());
}

} // namespace

Json AliasDocument::json() const
{
    Json meta { { "documentType", "alias" } };
    // An unset optional leaves its key out altogether instead of writing null.
    if (assetVariantProductionCode) {
        meta["assetVariantProductionCode"] = text(*assetVariantProductionCode);
    }
    if (name) {
        meta["name"] = text(*name);
    }
    // The alias code is carried as a tag, for example "aliasProductionCode=LOC-FOREST", and stays
    // ahead of the extra tags.
    Json tags = Json::array({ text(QStringLiteral("aliasProductionCode=") + aliasProductionCode) });
    for (const QString& tag : extraTags) {
        tags.push_back(text(tag));
    }
    meta["tags"] = std::move(tags);
    return Json { { "meta", std::move(meta) } };
}

QString AliasDocument::write(const QString& path) const
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // The result of mkpath is not looked at, so a folder that could not be made shows up here as a
    // failed open.
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("Cannot write alias document " + path.toStdString());
    }
    file.write(QByteArray::fromStdString(json().dump(2)));
    return path;
}

ReadyPackage privatePackage(ReadyPackage::Kind kind, const QList<AliasDocument>& aliases)
{
    ReadyPackage ready = ReadyPackage::of(kind);
    // Any aliases passed for a preset are ignored.
    if (kind == ReadyPackage::Kind::preset) {
        return ready;
    }
    int index = 0;
    for (const AliasDocument& alias : aliases) {
        // The index is raised before use, so numbering starts at 1: forest-1.sralias, then
        // forest-2.sralias.
        ready.files << FixturePackage::Entry { ready.assetName + QLatin1Char('-') + QString::number(++index)
                + QStringLiteral(".sralias"),
            QByteArray::fromStdString(alias.json().dump(2)) };
    }
    return ready;
}

// Cells are joined without quoting, so they must hold no commas, quotes or line breaks. The rows
// {a, b} and {1, 2} give "a,b\r\n1,2\r\n"; no rows give empty bytes.
QByteArray PrivateMapPackage::csv(const QList<QStringList>& rows)
{
    QByteArray bytes;
    for (const QStringList& row : rows) {
        bytes += row.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return bytes;
}

ReadyPackage PrivateMapPackage::ready() const
{
    ReadyPackage ready;
    ready.assetType = QStringLiteral("meta");
    // The production code doubles as the asset id, as the map has no id of its own.
    ready.assetId = productionCode;
    ready.assetName = QStringLiteral("srmap");
    ready.productionCode = productionCode;
    ready.srasset = Json { { "meta",
                               Json { { "documentType", "asset" }, { "documentFormatVersion", 2 },
                                   { "assetType", "meta" }, { "productionCode", text(productionCode) },
                                   { "variantName", text(variantName) } } },
        { "metaType", Json { { "type", "srmap" }, { "version", 1 } } } };
    // documentName stays empty, so build adds just the .srasset, these aliases and the CSV files.
    int index = 0;
    for (const AliasDocument& alias : aliases) {
        ready.files << FixturePackage::Entry { QStringLiteral("srmap-") + QString::number(++index)
                + QStringLiteral(".sralias"),
            QByteArray::fromStdString(alias.json().dump(2)) };
    }
    ready.files << csvFiles;
    return ready;
}

} // namespace sonorell::tests
