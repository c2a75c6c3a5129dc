/*
 * Builds a density level, either from its two values or from one element of a sound document. The
 * density is read and checked before the page id, so an element with both broken fails on the
 * density.
 */
#include "common/models/sound_asset/sound_density_level.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

// Given to both field reads as the block they belong to.
constexpr std::string_view kSoundDensityLevelBlock = "densityLevels[_]";

} // namespace

SoundDensityLevel::SoundDensityLevel(SoundDensity density, UuidValue pageUuid)
    : m_density(density)
    , m_pageUuid(std::move(pageUuid))
{
}

SoundDensityLevel SoundDensityLevel::fromJson(const Json& json)
{
    const std::optional<SoundDensity> density
        = SoundDensities::tryParse(getJsonField<QString>(json, "density", kSoundDensityLevelBlock));
    if (!density) {
        throw PlainException(QStringLiteral("Invalid density value"));
    }
    return SoundDensityLevel(*density, getJsonUuidField(json, "pageUuid", kSoundDensityLevelBlock));
}

} // namespace sonorell
