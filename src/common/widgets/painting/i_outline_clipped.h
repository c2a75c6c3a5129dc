#pragma once

#include <QPainterPath>
#include <QRectF>

#include <utility>

namespace sonorell {

// Where a widget shows through a container: the smooth outline its drawing is clipped to, and,
// where something opaque of the container lies over part of that, a box holding all of it that
// can still show (empty: all of it). Both in the widget's own coordinates.
struct ClipOutline {
    ClipOutline() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): an outline alone is the common case.
    ClipOutline(QPainterPath path, QRectF shown = QRectF())
        : path(std::move(path))
        , shown(shown)
    {
    }

    QPainterPath path;
    QRectF shown;
};

// A widget that clips its own drawing to a smooth outline (in its own coordinates), so that a
// container that shows only a shape of it need not clip it through an effect on every paint.
class IOutlineClipped {
public:
    virtual ~IOutlineClipped() = default;

    virtual void setClipOutline(const ClipOutline& outline) = 0;
};

} // namespace sonorell
