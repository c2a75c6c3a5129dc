#pragma once

#include "common/widgets/painting/custom_painter.h"

#include <QPainterPath>

namespace sonorell {

// A bracket joining the global ambiences' icons under one stem: from the top corners down to the
// middle line, along it to the centre and down to the bottom centre.
class AmbienceUnionPainter : public CustomPainter {
public:
    void paint(QPainter& canvas, QSizeF size) const override;
    // The drawing depends on the size alone, and a new size repaints anyway.
    bool shouldRepaint(const CustomPainter&) const override { return false; }

    static QPainterPath bracket(QSizeF size);
};

} // namespace sonorell
