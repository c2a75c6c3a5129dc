/*
 * Builds the sample content in memory as packages for the test back end to host. Each asset except
 * the music map starts from a ready package of its kind, whose names, codes and ids are then
 * overwritten; added sounds, ambiences and musics also get an engine model generated here. Two
 * helpers then complete the packages with engine files and a readable picture, and packages()
 * gathers them into one list. The packages refer to one another by production code, and their
 * documents refer to engine pages by UUID, so both ends of such a link have to change together.
 */
#include "support/sample_catalogue.h"

#include "support/ready_package.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>

namespace sonorell::tests {

namespace {

using Json = nlohmann::ordered_json;
using Kind = ReadyPackage::Kind;

// The sounds take the ring's slots from here on; 0 to 3 are the centre's.
constexpr qsizetype kFirstSoundSlot = 4;

// A second location on its own engine model: the forest's pages under new ids.
ReadyPackage cave()
{
    ReadyPackage cave = ReadyPackage::of(Kind::location);
    cave.assetId = QStringLiteral("7e000000-0000-4000-8000-000000000013");
    cave.assetName = QStringLiteral("cave");
    cave.productionCode = QStringLiteral("LOC-CAVE");
    // The code stands in the package's own field and again in its document, so a new code has to
    // be written to both. The asset id is doubled in the same way below.
    cave.srasset["meta"]["productionCode"] = "LOC-CAVE";
    cave.srasset["local"]["id"] = cave.assetId.toStdString();
    cave.srasset["local"]["defaultDisplayName"] = "Cave";
    cave.srasset["local"]["description"] = "Dripping water";
    // Changes only the tail of a page UUID: one ending in 555555555501 then ends in 555555555511,
    // and 02 becomes 12. Text without either tail comes back as it was. The argument is a copy, so
    // replacing in place leaves the caller's string alone.
    const auto renamed = [](QString text) {
        return text.replace(QStringLiteral("555555555501"), QStringLiteral("555555555511"))
            .replace(QStringLiteral("555555555502"), QStringLiteral("555555555512"));
    };
    // The situations and the model's pages go through the same renaming; if only one side did, a
    // situation would name a page that the cave's model does not have.
    for (Json& situation : cave.srasset["local"]["situations"]) {
        situation["pageUuid"]
            = renamed(QString::fromStdString(situation["pageUuid"].get<std::string>())).toStdString();
    }
    // Reads the forest's model out of the first file, so this has to come before that entry is
    // replaced at the end.
    Json model = Json::parse(cave.files.first().bytes.toStdString());
    model["id"] = "cave";
    model["uuid"] = "6a1f0c2e-58b1-4c3e-9f0a-1d2b3c4d5e61";
    for (Json& page : model["pages"]) {
        page["uuid"] = renamed(QString::fromStdString(page["uuid"].get<std::string>())).toStdString();
    }
    // Replaces the entry instead of adding one, so the package does not carry the forest's model
    // as well and the model stays the first file.
    cave.files.first() = { QStringLiteral("cave.kesamodel"), QByteArray::fromStdString(model.dump(2)) };
    return cave;
}

// Lays out a preset's buttons from lists of production codes. The order of `locations` and
// `sounds` decides the button indexes, so reordering a list moves the buttons.
ReadyPackage preset(const char* id, const char* name, const char* code, const QStringList& locations,
    const QStringList& globals = {}, const QStringList& sounds = {})
{
    ReadyPackage ready = ReadyPackage::of(Kind::preset);
    ready.assetId = QLatin1String(id);
    // The lower-case name also names the document: "Harbour" gives the asset name "harbour" and
    // the file "harbour.srpreset", while the display name below keeps its capital.
    ready.assetName = QString::fromLatin1(name).toLower();
    ready.productionCode = QLatin1String(code);
    ready.srasset["meta"]["productionCode"] = code;
    ready.documentName = ready.assetName + QStringLiteral(".srpreset");
    // A reference into the document, so the writes below change the package itself. An
    // ordered_json object keeps its members in a vector: adding another key to `ready.document`
    // while `body` is in use could leave the reference dangling.
    Json& body = ready.document["preset"];
    body["id"] = id;
    body["defaultDisplayName"] = name;
    Json locals = Json::array();
    for (qsizetype i = 0; i < locations.size(); ++i) {
        // Locations count from 0, so a fifth one would get index 4, which is already the first
        // sound's.
        locals.push_back(Json { { "aliasProductionCode", locations.at(i).toStdString() },
            { "buttonIndex", i }, { "displayName", nullptr } });
    }
    body["locals"] = locals;
    // Globals carry no button index; only their place in the array tells their order. Without any
    // globals the key is still written, with an empty array.
    Json globalButtons = Json::array();
    for (const QString& global : globals) {
        globalButtons.push_back(
            Json { { "aliasProductionCode", global.toStdString() }, { "displayName", nullptr } });
    }
    body["globals"] = globalButtons;
    Json soundButtons = Json::array();
    for (qsizetype i = 0; i < sounds.size(); ++i) {
        // With Harbour's three sounds the indexes are 4 for the sword, 5 for the door and 6 for
        // the thunder; Watch has the thunder alone, at 4.
        soundButtons.push_back(Json { { "aliasProductionCode", sounds.at(i).toStdString() },
            { "buttonIndex", kFirstSoundSlot + i }, { "displayName", nullptr } });
    }
    body["sounds"] = soundButtons;
    // Its win and lose music, as published presets carry them: an installation plays them in
    // combat whenever it is made, where the start's once-a-version migration only fills presets
    // stored before it ran.
    body["special"] = Json::array({
        Json { { "aliasProductionCode", SampleCatalogue::kWinMusicCode }, { "type", "winCombat" } },
        Json { { "aliasProductionCode", SampleCatalogue::kLoseMusicCode }, { "type", "loseCombat" } },
    });
    return ready;
}

// An engine model of the stand-in's own format with one page, under ids of its own.
FixturePackage::Entry engineModel(const QString& fileName, const char* id, const char* uuid,
    const char* pageName, const char* pageUuid, int lengthMs, int layers, const Json& parameters, bool loop)
{
    Json page { { "name", pageName }, { "uuid", pageUuid }, { "lengthMs", lengthMs }, { "layers", layers },
        { "parameters", parameters } };
    // The key is written only for a page that plays once; a looping page has no "loop" key at all.
    if (!loop) {
        page["loop"] = false;
    }
    // The page is copied into the model here, so changes to it have to be made before this line.
    // Json::array keeps "pages" a list although it holds a single page.
    const Json model { { "id", id }, { "uuid", uuid }, { "pages", Json::array({ page }) } };
    return { fileName, QByteArray::fromStdString(model.dump(2)) };
}

// Filled by position, and all six members have the same type, so two values in the wrong order
// still compile. It keeps bare pointers, which suits the string literals and constants passed in
// this code.
struct Names {
    const char* assetId;
    const char* assetName;
    const char* productionCode;
    const char* displayName;
    const char* modelUuid;
    const char* pageUuid;
};

// Another asset of a ready kind: its own names, documents and engine model.
ReadyPackage renamed(Kind kind, const Names& names)
{
    // Only what all kinds share is set here. The display text, the page UUID and the engine model
    // still belong to the ready asset until the caller replaces them.
    ReadyPackage ready = ReadyPackage::of(kind);
    const std::string type = ready.assetType.toStdString();
    ready.assetId = QLatin1String(names.assetId);
    ready.assetName = QLatin1String(names.assetName);
    ready.productionCode = QLatin1String(names.productionCode);
    ready.srasset["meta"]["productionCode"] = names.productionCode;
    // The asset type is also the key of the document's section, so a sound's id goes to
    // srasset["sound"]["id"] and a global's to srasset["global"]["id"].
    ready.srasset[type]["id"] = names.assetId;
    return ready;
}

// A one-shot sound: one page that plays once for `lengthMs`.
ReadyPackage sound(const Names& names, int lengthMs)
{
    ReadyPackage sound = renamed(Kind::sound, names);
    sound.srasset["sound"]["defaultDisplayName"] = names.displayName;
    // The same page UUID goes into the model built below. Only the first density level is pointed
    // at it, as the model has just this one page.
    sound.srasset["sound"]["densityLevels"][0]["pageUuid"] = names.pageUuid;
    sound.files.first() = engineModel(sound.assetName + QStringLiteral(".kesamodel"), names.assetName,
        names.modelUuid, "hit", names.pageUuid, lengthMs, 1, Json::array({ "distance" }), false);
    return sound;
}

// A picture of one colour, as a real PNG, so the program that shows it reads it without errors.
QByteArray picturePng(const QColor& colour)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so the array holds the finished PNG once the
    // picture is saved.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// A global ambience: one looping page of eight layers, and the icon its button shows.
ReadyPackage ambience(const Names& names, const QColor& colour)
{
    ReadyPackage global = renamed(Kind::global, names);
    // The icon is appended, which leaves the first entry in place for the new engine model to
    // replace. Rain gets "rain.png" beside "rain.kesamodel".
    global.files << FixturePackage::Entry { global.assetName + QStringLiteral(".png"), picturePng(colour) };
    global.srasset["global"]["defaultDisplayName"] = names.displayName;
    global.srasset["global"]["pageUuid"] = names.pageUuid;
    global.files.first() = engineModel(global.assetName + QStringLiteral(".kesamodel"), names.assetName,
        names.modelUuid, names.assetName, names.pageUuid, 60000, 8,
        Json::array({ "ga_intensity", "intensity", "ga_intensity" }), true);
    return global;
}

// A music of one page.
ReadyPackage music(const Names& names, int lengthMs)
{
    ReadyPackage music = renamed(Kind::music, names);
    // A music takes its display name as its description, unlike a sound or a global, which have a
    // defaultDisplayName.
    music.srasset["music"]["description"] = names.displayName;
    music.srasset["music"]["pageUuid"] = names.pageUuid;
    music.files.first() = engineModel(music.assetName + QStringLiteral(".kesamodel"), names.assetName,
        names.modelUuid, names.assetName, names.pageUuid, lengthMs, 1, Json::array(), true);
    return music;
}

// The version-1 map package: every situation of both locations plays the music.
ReadyPackage musicMap()
{
    // Built from an empty package, so every field the map needs is set here and nothing is
    // inherited from a ready asset.
    ReadyPackage map;
    map.assetType = QStringLiteral("meta");
    map.assetName = QStringLiteral("map");
    map.productionCode = QStringLiteral("MAP-SEA");
    map.srasset = Json { { "meta",
        { { "documentType", "asset" }, { "documentFormatVersion", 1 }, { "assetType", "meta" },
            { "productionCode", "MAP-SEA" }, { "variantName", "Sea map" }, { "assetName", "Sea map" } } } };
    QStringList lines { QStringLiteral(
        "locationAliasProductionCode,situation,musicAliasProductionCode,distance") };
    // Two locations with four situations each give eight rows after the header, the first being
    // "LOC-FOREST,relaxed,MUS-VICTORY,1". A location added to the catalogue needs its code here to
    // get music from the map.
    for (const char* location : { "LOC-FOREST", "LOC-CAVE" }) {
        for (const char* situation : { "relaxed", "mystical", "combat", "sinister" }) {
            lines << QStringLiteral("%1,%2,MUS-VICTORY,1")
                         .arg(QLatin1String(location), QLatin1String(situation));
        }
    }
    // The join puts a line break only between lines, so the last row gets its own.
    map.files << FixturePackage::Entry { QStringLiteral("map.csv"),
        lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n" };
    return map;
}

// What the installed-content check asks of an engine asset beside its model: a sound bank, and for a
// location or a sound its audio file. The stand-in plays from the model alone, so their bytes do not
// matter.
ReadyPackage withEngineFiles(ReadyPackage ready, bool withAudio)
{
    // The files are named after the asset, so its final name has to be set before the package
    // comes here: the cave gets "cave.kesabank" and "cave.mp3". They go behind the model, which
    // stays first.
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
        // Swaps the bytes and keeps the file name, so whatever refers to the picture by name still
        // finds it.
        if (entry.name.endsWith(QStringLiteral(".png"))) {
            entry.bytes = picturePng(QColor(0x1f, 0x5f, 0x8b));
        }
    }
    return ready;
}

} // namespace

// Builds every package anew on each call, so a caller may change its list without affecting
// another's.
QList<AppHarness::HostedPackage> SampleCatalogue::packages()
{
    // The constants that name the buttons here also name the packages below, which keeps both in
    // step. The cave's code is a plain literal instead, repeated in cave(), in musicMap() and in
    // both presets.
    const QStringList globals { QLatin1String(kRainCode), QLatin1String(kWindCode) };
    const QStringList sounds { QLatin1String(kSwordCode), QLatin1String(kDoorCode),
        QLatin1String(kThunderCode) };
    // The numbers run from 1 to 14 without repeats; a new package should take the next one. Only
    // the universe and the map give a universe name and tags of their own, the other entries leave
    // those fields at their defaults.
    return {
        { withReadablePicture(ReadyPackage::of(Kind::universe)), QStringLiteral("Universe"), 1,
            QLatin1String(kUniverse), { QStringLiteral("metaType=universe") } },
        { musicMap(), QStringLiteral("SRMap"), 2, QLatin1String(kUniverse),
            { QStringLiteral("metaType=srmap"), QStringLiteral("srmapPriority=1") } },
        { withEngineFiles(ReadyPackage::of(Kind::music), false), QStringLiteral("Music"), 3 },
        { withEngineFiles(ReadyPackage::of(Kind::location), true), QStringLiteral("Location"), 4 },
        { withEngineFiles(cave(), true), QStringLiteral("Location"), 5 },
        { preset("7e000000-0000-4000-8000-000000000016", kHarbour, kHarbourCode,
              { QStringLiteral("LOC-FOREST"), QStringLiteral("LOC-CAVE") }, globals, sounds),
            QStringLiteral("Preset"), 6 },
        { preset("7e000000-0000-4000-8000-000000000017", kWatch, kWatchCode, { QStringLiteral("LOC-CAVE") },
              { QLatin1String(kRainCode) }, { QLatin1String(kThunderCode) }),
            QStringLiteral("Preset"), 7 },
        { withEngineFiles(
              sound({ "7e000000-0000-4000-8000-000000000021", "sword", kSwordCode, "Sword",
                        "6a1f0c2e-58b1-4c3e-9f0a-1d2b3c4d5e71", "11111111-2222-4333-8444-555555555711" },
                  500),
              true),
            QStringLiteral("Sound"), 8 },
        { withEngineFiles(
              sound({ "7e000000-0000-4000-8000-000000000022", "door", kDoorCode, "Door",
                        "6a1f0c2e-58b1-4c3e-9f0a-1d2b3c4d5e72", "11111111-2222-4333-8444-555555555712" },
                  1200),
              true),
            QStringLiteral("Sound"), 9 },
        { withEngineFiles(
              sound({ "7e000000-0000-4000-8000-000000000023", "thunder", kThunderCode, "Thunder",
                        "6a1f0c2e-58b1-4c3e-9f0a-1d2b3c4d5e73", "11111111-2222-4333-8444-555555555713" },
                  3000),
              true),
            QStringLiteral("Sound"), 10 },
        { withEngineFiles(
              ambience({ "7e000000-0000-4000-8000-000000000024", "rain", kRainCode, "Rain",
                           "6a1f0c2e-58b1-4c3e-9f0a-1d2b3c4d5e74", "11111111-2222-4333-8444-555555555811" },
                  QColor(0x3b, 0x6e, 0xa5)),
              false),
            QStringLiteral("Global"), 11 },
        { withEngineFiles(
              ambience({ "7e000000-0000-4000-8000-000000000025", "wind", kWindCode, "Wind",
                           "6a1f0c2e-58b1-4c3e-9f0a-1d2b3c4d5e75", "11111111-2222-4333-8444-555555555812" },
                  QColor(0x8f, 0xa3, 0xad)),
              false),
            QStringLiteral("Global"), 12 },
        { withEngineFiles(
              music({ "7e000000-0000-4000-8000-000000000026", "triumph", kWinMusicCode, "Triumph",
                        "6a1f0c2e-58b1-4c3e-9f0a-1d2b3c4d5e76", "11111111-2222-4333-8444-555555555611" },
                  90000),
              false),
            QStringLiteral("Music"), 13 },
        { withEngineFiles(
              music({ "7e000000-0000-4000-8000-000000000027", "defeat", kLoseMusicCode, "Defeat",
                        "6a1f0c2e-58b1-4c3e-9f0a-1d2b3c4d5e77", "11111111-2222-4333-8444-555555555612" },
                  90000),
              false),
            QStringLiteral("Music"), 14 },
    };
}

} // namespace sonorell::tests
