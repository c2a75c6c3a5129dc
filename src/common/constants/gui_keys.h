#pragma once

#include <QString>

namespace sonorell {

// The keys by which automated UI runs find controls; widgets carry them as their objectName.

// position: the compass position of the wheel's location button ("north", "north_east", ...).
QString getLocalAmbienceButtonKey(const QString& position);
// situation: "relaxed", "action" or "suspense".
QString getSituationButtonKey(const QString& situation);
// ring "inner" (north, east, south, west) or "outer" (the eight compass positions).
QString getSoundButtonKey(const QString& ring, const QString& position);
QString getGlobalAmbiencesButtonKey(int index);
QString getGlobalAmbiencesIconKey(int index);
// name: the category's value name.
QString getContentLibraryCategoryTileKey(const QString& name);
QString getMenuPresetsCategoryButtonKey(int index);
QString getMenuPresetsCategoryPresetButtonKey(int index);
QString getPresetDeleteButtonKey(bool visible);
QString getPresetEditButtonKey(bool visible);

} // namespace sonorell
