/*
 * Wires a divided-circle painter into a fixed square widget. The two factories choose only
 * diameter and segment count; emptiness changes nothing but the fill colour, which then matches
 * the divider lines.
 */
#include "common/widgets/painters/sector_position_indicator.h"

#include "common/constants/main_colors.h"
#include "common/widgets/painters/divided_circle_painter.h"

#include <cmath>

namespace sonorell {

SectorPositionIndicator* SectorPositionIndicator::small(int sectorIndex, bool isEmpty, QWidget* parent)
{
    return new SectorPositionIndicator(42, 4, sectorIndex, isEmpty, parent);
}

SectorPositionIndicator* SectorPositionIndicator::big(int sectorIndex, bool isEmpty, QWidget* parent)
{
    return new SectorPositionIndicator(50, 8, sectorIndex, isEmpty, parent);
}

SectorPositionIndicator::SectorPositionIndicator(
    double diameter, int segmentCount, int sectorIndex, bool isEmpty, QWidget* parent)
    : CustomPaint(std::make_shared<DividedCirclePainter>(segmentCount, sectorIndex, MainColors::ultraLight,
                      MainColors::light1, isEmpty ? MainColors::light1 : MainColors::ultraLight),
        parent)
    , m_diameter(diameter)
    , m_segmentCount(segmentCount)
    , m_sectorIndex(sectorIndex)
    , m_isEmpty(isEmpty)
{
    // Rounds to the nearest pixel where a bare cast would cut off the fraction: 41.6 gives 42, not
    // 41.
    const int side = static_cast<int>(std::lround(diameter));
    setFixedSize(side, side);
}

} // namespace sonorell
