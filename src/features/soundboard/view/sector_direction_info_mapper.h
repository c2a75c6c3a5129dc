#pragma once

#include "features/soundboard/view/sector_direction_info.h"

#include <vector>

namespace sonorell {

// Which wheel sector a button index of one button kind sits in.
class ISectorDirectionInfoMapper {
public:
    virtual ~ISectorDirectionInfoMapper() = default;

    // Raises RangeError for an index outside the table: the pages use only the table's indexes.
    const SectorDirectionInfo& directionFor(int index) const;
    int count() const { return static_cast<int>(table().size()); }

protected:
    virtual const std::vector<const SectorDirectionInfo*>& table() const = 0;
    virtual const char* kindName() const = 0;
};

// Locations 0 to 7 on the ring, clockwise from north.
class LocalButtonMapper : public ISectorDirectionInfoMapper {
protected:
    const std::vector<const SectorDirectionInfo*>& table() const override;
    const char* kindName() const override { return "LocalButtonMapper"; }
};

// Sounds 0 to 3 in the centre quarters, 4 to 11 on the ring clockwise from north.
class SoundButtonMapper : public ISectorDirectionInfoMapper {
protected:
    const std::vector<const SectorDirectionInfo*>& table() const override;
    const char* kindName() const override { return "SoundButtonMapper"; }
};

// Relaxed at the top, combat at the lower left, mystical at the lower right.
class SituationButtonMapper : public ISectorDirectionInfoMapper {
protected:
    const std::vector<const SectorDirectionInfo*>& table() const override;
    const char* kindName() const override { return "SituationButtonMapper"; }
};

} // namespace sonorell
