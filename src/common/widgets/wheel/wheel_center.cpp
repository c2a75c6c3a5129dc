/*
 * Wraps the shared centre image in a paint widget that lets mouse events through to whatever lies
 * beneath it.
 */
#include "common/widgets/wheel/wheel_center.h"

#include "common/widgets/wheel/wheel_center_painter.h"

namespace sonorell {

WheelCenter::WheelCenter(QWidget* parent)
    : CustomPaint(std::make_shared<WheelCenterPainter>(kRadius), parent)
{
    setObjectName(QStringLiteral("WheelCenter"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace sonorell
