#pragma once

#include <QPainterPath>

namespace sonorell {

// A widget that clips its own drawing to a smooth outline (in its own coordinates), so that a
// container that shows only a shape of it need not clip it through an effect on every paint.
class IOutlineClipped {
public:
    virtual ~IOutlineClipped() = default;

    virtual void setClipOutline(const QPainterPath& outline) = 0;
};

} // namespace sonorell
