#pragma once

#include "features/soundboard/view/sector_direction_info.h"

#include <QPainterPath>
#include <QSizeF>

namespace sonorell {

// The pie slice a wheel sector's control is clipped to.
class WheelSectorClipper {
public:
    explicit WheelSectorClipper(SectorDirectionInfo info);

    // From the box's centre out to the circle of the box's width and along the sector's arc.
    QPainterPath getClip(QSizeF size) const;

    const SectorDirectionInfo& info() const { return m_info; }

private:
    SectorDirectionInfo m_info;
};

} // namespace sonorell
