/*
 * Turns a density into its value name and back; writing gives the exact name, while reading
 * ignores letter case.
 */
#include "common/models/sound_asset/sound_density.h"

namespace sonorell {

QString asString(SoundDensity value)
{
    return enumNameTable(value).valueName(static_cast<int>(value));
}

namespace SoundDensities {

std::optional<SoundDensity> tryParse(const QString& text)
{
    return EnumParsing::tryParseName<SoundDensity>(text, Qt::CaseInsensitive);
}

} // namespace SoundDensities

} // namespace sonorell
