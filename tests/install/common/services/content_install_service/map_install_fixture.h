#pragma once

#include "install_workers_fixture.h"

#include "support/reported_errors.h"

#include "common/constants/app_switches.h"
#include "common/services/content_install_service/loc_sit_music_map_install_worker.h"
#include "common/services/content_install_service/private_sr_map_reader.h"

#include <QDir>
#include <QFile>

namespace sonorell::tests {

// A music-map CSV file: the header, then one row per "location,situation,music,distance" line,
// with CR LF line ends.
inline QByteArray mapCsv(const QStringList& rows)
{
    QStringList lines { QStringLiteral(
        "locationAliasProductionCode,situation,musicAliasProductionCode,distance") };
    lines << rows;
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// A version-1 map package: its .srasset and one CSV file.
inline FixturePackage mapPackage(const QString& productionCode, const QString& variantName,
    const QByteArray& csv, const QString& csvName = "map.csv")
{
    FixturePackage package;
    package.json(QStringLiteral("map.srasset"),
        Json { { "meta",
            { { "documentType", "asset" }, { "documentFormatVersion", 1 }, { "assetType", "meta" },
                { "productionCode", productionCode.toStdString() },
                { "variantName", variantName.toStdString() },
                { "assetName", variantName.toStdString() } } } });
    package.file(csvName, csv);
    return package;
}

// The music-map worker and the private-map reader over the workers' surroundings, with the table
// of the encrypted database file.
class MapInstallTest : public InstallWorkersTest {
public:
    MapInstallTest() { appSwitches().preferPrivateAssets = true; }
    ~MapInstallTest() override { appSwitches().preferPrivateAssets = false; }

    // The back-end alias of a public map with this priority tag (none for an empty text); its
    // variant id is id + 100.
    static CatalogueAlias mapAlias(qint64 id, const QString& productionCode, const QString& priority)
    {
        CatalogueAlias alias { id,
            { QStringLiteral("aliasProductionCode=") + productionCode, QStringLiteral("metaType=srmap"),
                QStringLiteral("universe=Sea") },
            "Meta" };
        if (!priority.isEmpty()) {
            alias.tags << QStringLiteral("srmapPriority=") + priority;
        }
        return alias;
    }

    // Installs a map package as a download of the alias: model registered with the run, package
    // unpacked under the hash "h<variant id>".
    InstallResult installMap(const CatalogueAlias& alias, const FixturePackage& package)
    {
        waitForTask(parts.service->saveDownloadedOwnedAliasModels({ modelOf(alias) }));
        const UnpackedPackage unpacked
            = unpack(package, modelOf(alias), QStringLiteral("h%1").arg(alias.variant()), alias.variant());
        return waitForTask(worker->install(
            unpacked.candidate, unpacked.packageName, unpacked.srassetFile, unpacked.subFiles));
    }

    // A stored private map: its alias with a map variant of no back-end id, and its CSV files
    // below "private/<code>" of the content folder.
    void storePrivateMap(const QString& aliasCode, const QString& mapCode, const QString& variantName,
        const QString& priority, const QMap<QString, QByteArray>& files)
    {
        CatalogueAlias alias = mapAlias(0, aliasCode, priority);
        alias.withId = false;
        alias.withVariantId = false;
        waitForTask(parts.repository->saveAlias(Alias(modelOf(alias),
            std::make_shared<const LocSitMusicMapAsset>(
                std::nullopt, std::nullopt, mapCode, variantName, variantName))));
        for (auto it = files.begin(); it != files.end(); ++it) {
            writeContent(QStringLiteral("private/") + mapCode + QLatin1Char('/') + it.key(), it.value());
        }
    }

    void writeContent(const QString& relativePath, const QByteArray& bytes) const
    {
        const QString path = parts.contentPath() + QLatin1Char('/') + relativePath;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The table's rows as "location/situation/music".
    QStringList tableRows()
    {
        QStringList rows;
        for (const LocSitMusicMap& row : waitForTask(table->getAll())) {
            rows << row.locationAliasProductionCode() + QLatin1Char('/') + row.situation() + QLatin1Char('/')
                    + row.musicAliasProductionCode();
        }
        return rows;
    }

    static QStringList rowsOf(const QList<LocSitMusicMap>& entries)
    {
        QStringList rows;
        for (const LocSitMusicMap& row : entries) {
            rows << row.locationAliasProductionCode() + QLatin1Char('/') + row.situation() + QLatin1Char('/')
                    + row.musicAliasProductionCode() + QLatin1Char('@')
                    + QString::number(row.priority().value_or(0));
        }
        return rows;
    }

    // The texts of the errors that reached the exception handler, in order.
    QStringList reportedTexts() const { return ReportedErrors::textsIn(log); }

    TestExceptionHandler handler;
    std::shared_ptr<DbLocSitMusicDataProvider> table = std::make_shared<DbLocSitMusicDataProvider>(parts.db);
    std::shared_ptr<PrivateSRMapReader> reader
        = std::make_shared<PrivateSRMapReader>(parts.repository, parts.files, parts.service);
    std::shared_ptr<LocSitMusicMapInstallWorker> worker = std::make_shared<LocSitMusicMapInstallWorker>(
        parts.service, parts.maps, table, parts.aliasData, reader);
};

} // namespace sonorell::tests
