#include "support/sample_catalogue.h"

#include "support/ready_package.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>

namespace sonorell::tests {

namespace {

using Json = nlohmann::ordered_json;
using Kind = ReadyPackage::Kind;

// A second location on its own engine model: the forest's pages under new ids.
ReadyPackage cave()
{
    ReadyPackage cave = ReadyPackage::of(Kind::location);
    cave.assetId = QStringLiteral("7e000000-0000-4000-8000-000000000013");
    cave.assetName = QStringLiteral("cave");
    cave.productionCode = QStringLiteral("LOC-CAVE");
    cave.srasset["meta"]["productionCode"] = "LOC-CAVE";
    cave.srasset["local"]["id"] = cave.assetId.toStdString();
    cave.srasset["local"]["defaultDisplayName"] = "Cave";
    cave.srasset["local"]["description"] = "Dripping water";
    const auto renamed = [](QString text) {
        return text.replace(QStringLiteral("555555555501"), QStringLiteral("555555555511"))
            .replace(QStringLiteral("555555555502"), QStringLiteral("555555555512"));
    };
    for (Json& situation : cave.srasset["local"]["situations"]) {
        situation["pageUuid"]
            = renamed(QString::fromStdString(situation["pageUuid"].get<std::string>())).toStdString();
    }
    Json model = Json::parse(cave.files.first().bytes.toStdString());
    model["id"] = "cave";
    model["uuid"] = "6a1f0c2e-58b1-4c3e-9f0a-1d2b3c4d5e61";
    for (Json& page : model["pages"]) {
        page["uuid"] = renamed(QString::fromStdString(page["uuid"].get<std::string>())).toStdString();
    }
    cave.files.first() = { QStringLiteral("cave.kesamodel"), QByteArray::fromStdString(model.dump(2)) };
    return cave;
}

ReadyPackage preset(const char* id, const char* name, const char* code, const QStringList& locations)
{
    ReadyPackage ready = ReadyPackage::of(Kind::preset);
    ready.assetId = QLatin1String(id);
    ready.assetName = QString::fromLatin1(name).toLower();
    ready.productionCode = QLatin1String(code);
    ready.srasset["meta"]["productionCode"] = code;
    ready.documentName = ready.assetName + QStringLiteral(".srpreset");
    Json& body = ready.document["preset"];
    body["id"] = id;
    body["defaultDisplayName"] = name;
    Json locals = Json::array();
    for (qsizetype i = 0; i < locations.size(); ++i) {
        locals.push_back(Json { { "aliasProductionCode", locations.at(i).toStdString() },
            { "buttonIndex", i }, { "displayName", nullptr } });
    }
    body["locals"] = locals;
    body["globals"] = Json::array();
    body["sounds"] = Json::array();
    return ready;
}

// The version-1 map package: every situation of both locations plays the music.
ReadyPackage musicMap()
{
    ReadyPackage map;
    map.assetType = QStringLiteral("meta");
    map.assetName = QStringLiteral("map");
    map.productionCode = QStringLiteral("MAP-SEA");
    map.srasset = Json { { "meta",
        { { "documentType", "asset" }, { "documentFormatVersion", 1 }, { "assetType", "meta" },
            { "productionCode", "MAP-SEA" }, { "variantName", "Sea map" }, { "assetName", "Sea map" } } } };
    QStringList lines { QStringLiteral(
        "locationAliasProductionCode,situation,musicAliasProductionCode,distance") };
    for (const char* location : { "LOC-FOREST", "LOC-CAVE" }) {
        for (const char* situation : { "relaxed", "mystical", "combat", "sinister" }) {
            lines << QStringLiteral("%1,%2,MUS-VICTORY,1")
                         .arg(QLatin1String(location), QLatin1String(situation));
        }
    }
    map.files << FixturePackage::Entry { QStringLiteral("map.csv"),
        lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n" };
    return map;
}

// What the installed-content check asks of an engine asset beside its model: a sound bank, and for a
// location its audio file. The stand-in plays from the model alone, so their bytes do not matter.
ReadyPackage withEngineFiles(ReadyPackage ready, bool withAudio)
{
    ready.files << FixturePackage::Entry { ready.assetName + QStringLiteral(".kesabank"),
        QByteArray("bank") };
    if (withAudio) {
        ready.files << FixturePackage::Entry { ready.assetName + QStringLiteral(".mp3"),
            QByteArray("audio") };
    }
    return ready;
}

// The universe's tile picture as a real image, so the program that shows it reads it without errors.
ReadyPackage withReadablePicture(ReadyPackage ready)
{
    for (FixturePackage::Entry& entry : ready.files) {
        if (entry.name.endsWith(QStringLiteral(".png"))) {
            QImage picture(64, 32, QImage::Format_RGB32);
            picture.fill(QColor(0x1f, 0x5f, 0x8b));
            entry.bytes.clear();
            QBuffer buffer(&entry.bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
        }
    }
    return ready;
}

} // namespace

QList<AppHarness::HostedPackage> SampleCatalogue::packages()
{
    return {
        { withReadablePicture(ReadyPackage::of(Kind::universe)), QStringLiteral("Universe"), 1,
            QLatin1String(kUniverse), { QStringLiteral("metaType=universe") } },
        { musicMap(), QStringLiteral("SRMap"), 2, QLatin1String(kUniverse),
            { QStringLiteral("metaType=srmap"), QStringLiteral("srmapPriority=1") } },
        { withEngineFiles(ReadyPackage::of(Kind::music), false), QStringLiteral("Music"), 3 },
        { withEngineFiles(ReadyPackage::of(Kind::location), true), QStringLiteral("Location"), 4 },
        { withEngineFiles(cave(), true), QStringLiteral("Location"), 5 },
        { preset("7e000000-0000-4000-8000-000000000016", kHarbour, kHarbourCode,
              { QStringLiteral("LOC-FOREST"), QStringLiteral("LOC-CAVE") }),
            QStringLiteral("Preset"), 6 },
        { preset("7e000000-0000-4000-8000-000000000017", kWatch, kWatchCode, { QStringLiteral("LOC-CAVE") }),
            QStringLiteral("Preset"), 7 },
    };
}

} // namespace sonorell::tests
