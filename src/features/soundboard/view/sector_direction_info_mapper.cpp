/*
 * Translates button indexes into sectors: the base class checks the index, and each subclass
 * supplies its own ordered table. An entry's position is its button index, so reordering a table
 * moves buttons on the wheel.
 */
#include "features/soundboard/view/sector_direction_info_mapper.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

namespace sonorell {

const SectorDirectionInfo& ISectorDirectionInfoMapper::directionFor(int index) const
{
    const auto& entries = table();
    // The sign is tested before the cast, which would turn -1 into a huge position. For the eight
    // local entries, index 8 throws with "valid: 0 to 7".
    if (index < 0 || index >= static_cast<int>(entries.size())) {
        throw RangeError(QString::fromLatin1(kindName()) + QStringLiteral(": no sector for button index ")
            + QString::number(index) + QStringLiteral(" (valid: 0 to ") + QString::number(entries.size() - 1)
            + QStringLiteral(")"));
    }
    return *entries[static_cast<std::size_t>(index)];
}

const std::vector<const SectorDirectionInfo*>& LocalButtonMapper::table() const
{
    using D = WheelSectorDirection;
    // Stores addresses of the shared sectors, not copies, and is built on the first call.
    static const std::vector<const SectorDirectionInfo*> entries { &D::outerNorth, &D::innerNorthEast,
        &D::outerEast, &D::innerSouthEast, &D::outerSouth, &D::innerSouthWest, &D::outerWest,
        &D::innerNorthWest };
    return entries;
}

const std::vector<const SectorDirectionInfo*>& SoundButtonMapper::table() const
{
    using D = WheelSectorDirection;
    static const std::vector<const SectorDirectionInfo*> entries { &D::centerSoundNorth, &D::centerSoundEast,
        &D::centerSoundSouth, &D::centerSoundWest, &D::outerNorth, &D::innerNorthEast, &D::outerEast,
        &D::innerSouthEast, &D::outerSouth, &D::innerSouthWest, &D::outerWest, &D::innerNorthWest };
    return entries;
}

const std::vector<const SectorDirectionInfo*>& SituationButtonMapper::table() const
{
    using D = WheelSectorDirection;
    // Runs counter-clockwise from the top, unlike the ring tables.
    static const std::vector<const SectorDirectionInfo*> entries { &D::centerNorth, &D::centerWest,
        &D::centerSouth };
    return entries;
}

} // namespace sonorell
