#pragma once

#include "common/widgets/painting/custom_painter.h"

#include <QImage>

namespace sonorell {

// The sunken centre of the wheel in edit mode: twelve blurred discs and a ring, rendered once per
// radius into an image at the primary screen's pixel ratio and shared by every centre painter for
// the life of the process; later palette or ratio changes do not reach it.
class WheelCenterPainter : public CustomPainter {
public:
    static constexpr double kImageSide = 75;

    explicit WheelCenterPainter(double radius);

    // Draws the image into the 75 x 75 logical square centred in the size.
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const CustomPainter& old) const override;

    double radius() const { return m_radius; }

    // The image shared under the radius, built at the first request.
    static const QImage& sharedImage(double radius);

private:
    static QImage buildCache(double radius);

    double m_radius;
    mutable QImage m_image;
};

} // namespace sonorell
