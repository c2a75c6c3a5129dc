/*
 * Supplies a fixed sample package for each kind of content. ReadyPackage::of picks the kind and
 * hands its particulars to playable, which puts them in the .srasset, or to withDocument, which
 * puts them in a document beside it. The result is plain data that a test may alter before build
 * turns it into a FixturePackage. Ids, production codes and page ids are literals that have to
 * agree with each other and with the engine files, so change them together.
 */
#include "support/ready_package.h"

#include <QFile>

#include <stdexcept>
#include <tuple>

namespace sonorell::tests {

namespace {

using Json = nlohmann::ordered_json;

// Numbers the layers from 0 and gives each the same formula, so layers(2) holds layers 0 and 1. A
// count of 0 gives an empty array, not null.
Json layers(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(Json { { "layer", i },
            { "formula",
                Json {
                    { "type", "type7" }, { "constantNames", { "d" } }, { "constantValues", { 0.5 } } } } });
    }
    return list;
}

Json meta(const char* assetType, const QString& productionCode)
{
    return Json { { "documentType", "asset" }, { "documentFormatVersion", 2 }, { "assetType", assetType },
        { "productionCode", productionCode.toStdString() } };
}

// Reads the whole file from the test data folder fixed at compile time. A missing file throws, so
// a wrong path stops the test here instead of yielding an empty engine file.
FixturePackage::Entry engineFile(const char* name)
{
    QFile file(QStringLiteral(SONORELL_TEST_DATA_DIR "/engine/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(std::string("Missing engine test file ") + name);
    }
    return { QLatin1String(name), file.readAll() };
}

// Builds a package whose content sits in the .srasset itself, under a key equal to the asset type.
// A location therefore has its body under "local", next to "meta". Pass a null engineModel for a
// kind without an engine file.
ReadyPackage playable(const char* assetType, const char* assetId, const char* assetName,
    const char* productionCode, Json body, const char* engineModel)
{
    ReadyPackage ready;
    ready.assetType = QLatin1String(assetType);
    ready.assetId = QLatin1String(assetId);
    ready.assetName = QLatin1String(assetName);
    ready.productionCode = QLatin1String(productionCode);
    // Callers leave the id out of the body; it is added here, before the body is moved away, so
    // that it cannot differ from assetId.
    body["id"] = assetId;
    ready.srasset
        = Json { { "meta", meta(assetType, ready.productionCode) }, { assetType, std::move(body) } };
    if (engineModel) {
        FixturePackage::Entry model = engineFile(engineModel);
        // The packaged file is named after the asset, whatever the source file is called.
        model.name = ready.assetName + QStringLiteral(".kesamodel");
        ready.files << model;
    }
    return ready;
}

// Builds a package whose .srasset holds only the meta block, with the content in a separate
// document. The extension includes its dot: "harbour" and ".srpreset" give "harbour.srpreset".
// Unlike playable, this does not insert the id, so the caller writes it into the document as well.
ReadyPackage withDocument(const char* assetType, const char* assetId, const char* assetName,
    const char* productionCode, const char* extension, Json document)
{
    ReadyPackage ready;
    ready.assetType = QLatin1String(assetType);
    ready.assetId = QLatin1String(assetId);
    ready.assetName = QLatin1String(assetName);
    ready.productionCode = QLatin1String(productionCode);
    ready.srasset = Json { { "meta", meta(assetType, ready.productionCode) } };
    ready.documentName = ready.assetName + QLatin1String(extension);
    ready.document = std::move(document);
    return ready;
}

// Every situation a location needs, on the two pages of forest.kesamodel.
Json situations()
{
    Json list = Json::array();
    // Relaxed and mystical share the first page with layers 0 to 2; combat and sinister share the
    // second with layers 0 and 1. The tuples must all have the same element types for the list to
    // be deduced.
    for (const auto& [name, page, layerCount] :
        { std::tuple { "relaxed", "11111111-2222-4333-8444-555555555501", 3 },
            { "mystical", "11111111-2222-4333-8444-555555555501", 3 },
            { "combat", "11111111-2222-4333-8444-555555555502", 2 },
            { "sinister", "11111111-2222-4333-8444-555555555502", 2 } }) {
        list.push_back(
            Json { { "situation", name }, { "pageUuid", page }, { "layers", layers(layerCount) } });
    }
    return list;
}

// Tells packages of asset type "meta" apart, since configurations and universes both carry that
// type.
Json metaType(const char* type)
{
    return Json { { "type", type }, { "version", 1 } };
}

} // namespace

ReadyPackage ReadyPackage::of(Kind kind)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // out a newly added kind.
    switch (kind) {
    case Kind::global:
        // The page of ambience.kesamodel: "rain", 8 layers.
        return playable("global", "7e000000-0000-4000-8000-000000000001", "ambience", "GLB-RAIN",
            Json { { "pageUuid", "11111111-2222-4333-8444-555555555801" }, { "defaultDisplayName", "Rain" },
                { "layers", layers(8) } },
            "ambience.kesamodel");
    // layers(1) yields the single layer 0.
    case Kind::music:
        return playable("music", "7e000000-0000-4000-8000-000000000002", "music", "MUS-VICTORY",
            Json { { "pageUuid", "11111111-2222-4333-8444-555555555603" }, { "description", "Victory" },
                { "layers", layers(1) } },
            "music.kesamodel");
    // This kind is called "local" in the documents, both as the asset type and as the key of the
    // body.
    case Kind::location:
        return playable("local", "7e000000-0000-4000-8000-000000000003", "forest", "LOC-FOREST",
            Json { { "defaultDisplayName", "Forest" }, { "description", "Leaves and wind" },
                { "situations", situations() } },
            "forest.kesamodel");
    // Json::array keeps the single density level inside a list; the page id belongs to the level,
    // not to the sound.
    case Kind::sound:
        return playable("sound", "7e000000-0000-4000-8000-000000000004", "sword", "SND-SWORD",
            Json { { "defaultDisplayName", "Sword" },
                { "densityLevels",
                    Json::array({ Json { { "density", "high" },
                        { "pageUuid", "11111111-2222-4333-8444-555555555701" } } }) } },
            "sword.kesamodel");
    // A skin has no engine file, so its only extra file is the image, which is added after
    // playable returns.
    case Kind::skin: {
        ReadyPackage ready = playable("skin", "7e000000-0000-4000-8000-000000000005", "violet", "SKN-VIOLET",
            Json { { "tags", { "universe=Sea" } }, { "defaultDisplayName", "Violet" },
                { "backgroundOpacity", 0.75 },
                { "colors",
                    Json {
                        { "color1", "5b58dc" }, { "color2", "a1b2c3" }, { "foregroundColor", "ffffff" } } } },
            nullptr);
        // Just the eight signature bytes of a PNG, with no picture data behind them.
        ready.files << FixturePackage::Entry { QStringLiteral("violet.png"),
            QByteArray("\x89PNG\r\n\x1a\n", 8) };
        return ready;
    }
    // The codes LOC-FOREST, GLB-RAIN and SND-SWORD must stay equal to those in the cases above. A
    // nullptr display name is written as JSON null, so the key is present without a text, unlike
    // "Rain".
    case Kind::preset:
        // Refers to the other ready packages by their alias production codes.
        return withDocument("preset", "7e000000-0000-4000-8000-000000000006", "harbour", "PRE-HARBOUR",
            ".srpreset",
            Json { { "meta", Json { { "type", "preset" }, { "version", 2 } } },
                { "preset",
                    Json { { "id", "7e000000-0000-4000-8000-000000000006" },
                        { "defaultDisplayName", "Harbour" }, { "tags", Json::array() },
                        { "locals",
                            Json::array({ Json { { "aliasProductionCode", "LOC-FOREST" },
                                { "buttonIndex", 0 }, { "displayName", nullptr } } }) },
                        { "globals",
                            Json::array({ Json {
                                { "aliasProductionCode", "GLB-RAIN" }, { "displayName", "Rain" } } }) },
                        { "sounds",
                            Json::array({ Json { { "aliasProductionCode", "SND-SWORD" },
                                { "buttonIndex", 11 }, { "displayName", nullptr } } }) },
                        { "scenes", Json::array() }, { "special", Json::array() } } } });
    // All four target curves have type "none" and empty constant lists; a test that needs a real
    // curve can replace one in document before building.
    case Kind::config: {
        ReadyPackage ready
            = withDocument("meta", "7e000000-0000-4000-8000-000000000007", "config", "CFG-MAIN", ".srconfig",
                Json { { "meta", Json::object() },
                    { "config",
                        Json { { "id", "7e000000-0000-4000-8000-000000000007" },
                            { "targetCurves",
                                Json { { "music",
                                           Json { { "type", "none" }, { "constantNames", Json::array() },
                                               { "constantValues", Json::array() } } },
                                    { "combatMusic",
                                        Json { { "type", "none" }, { "constantNames", Json::array() },
                                            { "constantValues", Json::array() } } },
                                    { "locals",
                                        Json { { "type", "none" }, { "constantNames", Json::array() },
                                            { "constantValues", Json::array() } } },
                                    { "globals",
                                        Json { { "type", "none" }, { "constantNames", Json::array() },
                                            { "constantValues", Json::array() } } } } } } } });
        // withDocument writes only the meta block, so the subtype is added afterwards, beside
        // "meta" and not inside it.
        ready.srasset["metaType"] = metaType("srconfig");
        return ready;
    }
    case Kind::universe: {
        ReadyPackage ready
            = withDocument("meta", "7e000000-0000-4000-8000-000000000008", "sea", "UNI-SEA", ".sruniverse",
                Json { { "universe",
                    Json { { "id", "7e000000-0000-4000-8000-000000000008" },
                        { "defaultDisplayName", "Sea" } } } });
        ready.srasset["metaType"] = metaType("universe");
        ready.files << FixturePackage::Entry { QStringLiteral("sea.png"),
            QByteArray("\x89PNG\r\n\x1a\n", 8) };
        return ready;
    }
    }
    // Reached only by a value outside the enum, such as a bad cast.
    throw std::logic_error("unknown package kind");
}

// Reads the fields as they are at the time of the call and changes none, so edits made after of
// take effect and build can be called again.
FixturePackage ReadyPackage::build() const
{
    FixturePackage package;
    package.json(assetName + QStringLiteral(".srasset"), srasset);
    // The name alone decides whether the document goes in; content set without a name is left out.
    if (!documentName.isEmpty()) {
        package.json(documentName, document);
    }
    for (const FixturePackage::Entry& file : files) {
        package.file(file.name, file.bytes);
    }
    return package;
}

} // namespace sonorell::tests
