#pragma once

// The universe "Sea" and its preset "Harbour" as the home and menu tests store them.

#include "common/models/preset_data/preset_data.h"
#include "common/models/universe/universe.h"

namespace sonorell::tests {

inline Universe seaUniverseRecord()
{
    return Universe { { .id = UuidValue(QStringLiteral("u-sea")),
        .tagsAsStrings = QStringList { "universe=Sea" },
        .defaultDisplayName = QStringLiteral("Sea") } };
}

inline PresetData harbourPresetRecord()
{
    return PresetData { { .id = UuidValue(QStringLiteral("00000000-0000-1000-8000-000000000001")),
        .defaultSituation = QStringLiteral("relaxed"),
        .defaultDisplayName = QStringLiteral("Harbour"),
        .tags = { QStringLiteral("category=Factory"), QStringLiteral("universe=Sea"),
            QStringLiteral("aliasProductionCode=PRE-1") } } };
}

} // namespace sonorell::tests
