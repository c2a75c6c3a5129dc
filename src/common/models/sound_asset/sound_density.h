#pragma once

#include "common/utils/enum_support.h"

#include <QString>

#include <optional>

namespace sonorell {

// How dense a sound plays; each density is an engine page of its own. The text form, in documents
// and in the database, is the value name ("low").
SR_ENUM(SoundDensity, low, medium, high)
SR_DECLARE_SR_ENUM(SoundDensity)
QString asString(SoundDensity value);

namespace SoundDensities {

// The density whose name matches the text in any letter case ("HIGH" is high); none otherwise.
std::optional<SoundDensity> tryParse(const QString& text);

} // namespace SoundDensities

} // namespace sonorell
