#pragma once

#include "common/json/json_fields.h"
#include "common/models/sound_asset/sound_density.h"
#include "common/utils/uuid_value.h"

namespace sonorell {

// One density of a sound with the engine page that plays it. Immutable.
class SoundDensityLevel {
public:
    SoundDensityLevel(SoundDensity density, UuidValue pageUuid);

    // One element of "densityLevels": "density" a text naming a density in any letter case (else
    // PlainException "Invalid density value"), then "pageUuid".
    static SoundDensityLevel fromJson(const Json& json);

    SoundDensity density() const { return m_density; }
    // Lower case.
    const UuidValue& pageUuid() const { return m_pageUuid; }

    bool operator==(const SoundDensityLevel&) const = default;

private:
    SoundDensity m_density;
    UuidValue m_pageUuid;
};

} // namespace sonorell
