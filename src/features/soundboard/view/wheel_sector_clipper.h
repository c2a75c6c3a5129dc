#pragma once

#include "features/soundboard/view/sector_direction_info.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

namespace sonorell {

// The pie slice a wheel sector's control is clipped to.
class WheelSectorClipper {
public:
    explicit WheelSectorClipper(SectorDirectionInfo info);

    // From the box's centre out to the circle of the box's width and along the sector's arc.
    QPainterPath getClip(QSizeF size) const;
    // The box holding the part of that slice beyond a disc of the radius around the box's centre,
    // with a pixel to spare for the smooth edge.
    QRectF boundsBeyond(QSizeF size, double radius) const;

    const SectorDirectionInfo& info() const { return m_info; }

private:
    SectorDirectionInfo m_info;
};

} // namespace sonorell
