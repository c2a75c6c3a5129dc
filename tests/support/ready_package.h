#pragma once

#include "support/fixture_package.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace sonorell::tests {

// A content package of one kind as the back end delivers it, whose documents read fine and whose
// variant passes the install checks (given an alias model with a universe tag and the catalogue
// entry of its variant). The playable kinds carry the engine files of tests/data/engine, named
// after the asset, so that what they install can be loaded. Tests change the documents before
// building the package.
struct ReadyPackage {
    enum class Kind { global, music, location, sound, skin, preset, config, universe };

    static ReadyPackage of(Kind kind);

    // The asset type text of the meta block ("global", "local", "meta" ...).
    QString assetType;
    // The id that names the asset's folder and record (for presets and configurations the id of
    // the preset or configuration).
    QString assetId;
    // The .srasset base name: the asset's name and the engine file's.
    QString assetName;
    QString productionCode;
    nlohmann::ordered_json srasset;
    // The kind's own document (.srpreset, .srconfig, .sruniverse); empty for the asset kinds.
    QString documentName;
    nlohmann::ordered_json document;
    // Files to copy into the content folder: engine files, images.
    QList<FixturePackage::Entry> files;

    // The .srasset first, then the kind's document and the files.
    FixturePackage build() const;
};

} // namespace sonorell::tests
