#pragma once

#include "common/models/preset_data/preset_data.h"
#include "common/models/read_failure.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace sonorell::tests {

// A new id as this program makes them: a version-1 UUID in lower case.
inline bool isLowerCaseUuidV1(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return pattern.match(text).hasMatch();
}

// The object with one key set to the JSON text value, or removed when value is null.
inline Json withKey(Json object, const char* key, const char* value)
{
    if (value == nullptr) {
        object.erase(key);
    } else {
        object[key] = json(value);
    }
    return object;
}

// A preset document with something in every list: two scenes (one in UTC, one in local time,
// both with microseconds), a free tag and a key the reader does not know.
inline const char* const kFullPresetDocument = R"({
  "meta": {"type": "preset", "version": 2},
  "preset": {
    "id": "5B0C9A10-1D2E-11EF-9A3B-0242AC120002",
    "aliasProductionCode": "PRE-1",
    "orrinAssetVariantHash": "hash-1",
    "orrinAssetVariantProductionCode": "PRE-1-V",
    "defaultLocal": 4,
    "soundPanelName": "Noises",
    "locsitPanelName": "Places",
    "defaultSituation": "combat",
    "defaultDisplayName": "Harbour",
    "skinAliasProductionCode": "SKN-1",
    "tags": ["category=User", "universe=Sea", "mood=grim"],
    "locals": [{"aliasProductionCode": "L-1", "buttonIndex": 0, "displayName": "Docks"},
               {"aliasProductionCode": "L-2", "buttonIndex": 8, "displayName": null}],
    "globals": [{"aliasProductionCode": "G-1", "displayName": "Rain"}],
    "sounds": [{"aliasProductionCode": "S-1", "buttonIndex": 11, "displayName": null}],
    "scenes": [
      {"id": "6F1E2D3C-1D2E-11EF-9A3B-0242AC120002", "name": "Arrival", "listPosition": 1,
       "parameters": {"buttonIndex": 0, "situation": "relaxed", "mood": "bright", "intensity": 0.25,
                      "globalsProductionCodes": ["G-1"], "globalsIntensity": 1.0,
                      "trianglePosition": [0.5, 0.25, 0.25], "musicAliasProductionCode": null},
       "updatedTime": "2024-05-01T10:20:30.123456Z"},
      {"id": "7a2b3c4d-1d2e-11ef-9a3b-0242ac120002", "name": "Storm", "listPosition": 2,
       "parameters": {"buttonIndex": 8, "situation": "combat", "mood": "dark", "intensity": 1.0,
                      "globalsProductionCodes": [], "globalsIntensity": 0.0,
                      "trianglePosition": [0.0, 1.0, 0.0], "musicAliasProductionCode": "MUS-9"},
       "updatedTime": "2024-05-02T08:00:00.000007"}
    ],
    "special": [{"aliasProductionCode": "WIN-1", "type": "winCombat"},
                {"aliasProductionCode": "LOSE-1", "type": "loseCombat"}],
    "situationMapping": [{"relaxed": "", "mystical": "Eerie", "combat": ""}],
    "notRead": true
  }
})";

// The document's preset with the back-end fields that an installer sets (the reader leaves them
// out).
inline PresetData fullPreset()
{
    return PresetData::fromJson(json(kFullPresetDocument))
        .copyWith({ .aliasProductionCode = QStringLiteral("PRE-1"),
            .assetVariantId = 77,
            .orrinAssetVariantHash = QStringLiteral("hash-1"),
            .orrinAssetVariantProductionCode = QStringLiteral("PRE-1-V") });
}

} // namespace sonorell::tests
