#pragma once

#include "common/models/preset_data/preset_data.h"
#include "common/models/universe/universe.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace sonorell::UniverseTiles {

// The display priority of a universe whose tag is missing or no whole number.
inline constexpr int kMissingPriority = -99;
// Pictures come from content: a larger one is refused rather than decoded.
inline constexpr int kImageAllocationLimitMb = 64;

struct Entry {
    Universe universe;
    // The universe has no preset: its tile selects nothing.
    bool isLocked = false;
};

// The universe's "displayPriority" tag as a whole number, read without reports.
int universeDisplayPriority(const Universe& universe);

// One flag per universe: some preset's universe tag equals the universe's tag. A universe
// without tag gets false and a warning.
std::vector<bool> presetsPerUniverse(
    const std::vector<Universe>& universes, const std::vector<PresetData>& presets);

// Universes with presets first, then the others; each part by display priority, highest first,
// equal priorities by display name ignoring case. `hasPresets` runs parallel to `universes`.
std::vector<Entry> orderUniverses(
    const std::vector<Universe>& universes, const std::vector<bool>& hasPresets);

// The sum of the bytes of the name's UTF-8 form.
std::uint32_t nameSeed(const QString& name);
// The two colours of the name's gradient: the first drawn from a generator seeded with the
// name's byte sum, the second from one seeded with half of it. The same on every platform.
std::pair<QColor, QColor> gradientColorsForName(const QString& name);
// From the top-left to the bottom-right corner of `rect`, stops 0.0 and 0.8.
QLinearGradient generateGradientForName(const QString& name, const QRectF& rect);

// Each pixel replaced by its luminance (0.2126 red, 0.7152 green, 0.0722 blue), alpha kept.
QImage toGrey(const QImage& image);

// The picture file inside the universe's folder of the content folder: the first file (by
// name) whose path ends with ".png" in any case. Empty without id, when the id does not name a
// folder strictly inside `contentRoot`, or when there is no such file.
QString contentPicturePath(const Universe& universe, const QString& contentRoot);
// The program's own picture of the name, when the resources hold one; a name that could leave
// the picture folder ("/", "\" or "..") has none.
QString bundledPicturePath(const QString& displayName);
// The universe's picture: its content picture, else the bundled one, else a null image (the tile
// paints the name's gradient). Every file is read with the allocation limit.
QImage loadUniverseImage(const Universe& universe, const QString& contentRoot);

} // namespace sonorell::UniverseTiles
