#include "features/soundboard/view/wheel_sector_clipper.h"

#include "common/widgets/wheel/wheel_paths.h"

namespace sonorell {

WheelSectorClipper::WheelSectorClipper(SectorDirectionInfo info)
    : m_info(std::move(info))
{
}

QPainterPath WheelSectorClipper::getClip(QSizeF size) const
{
    QPainterPath path = wheelSectorPath(
        QPointF(size.width() / 2, size.height() / 2), size.width() / 2, m_info.startAngle, m_info.sweepAngle);
    path.closeSubpath();
    return path;
}

} // namespace sonorell
