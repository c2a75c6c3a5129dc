#pragma once

#include <QByteArray>
#include <QSizeF>

class QPainter;

namespace sonorell {

// Draws a control's content for a size. A widget that replaces its painter asks the new one
// whether the old one's drawing is still good.
class CustomPainter {
public:
    virtual ~CustomPainter() = default;

    virtual void paint(QPainter& canvas, QSizeF size) const = 0;
    // Whether this painter draws differently from old, a painter of the same kind.
    virtual bool shouldRepaint(const CustomPainter& old) const = 0;
    // What the drawing depends on besides the size and pixel ratio (kind, geometry, colours,
    // blur, palette switches it reads), for caching it as a layer; empty when it cannot be cached.
    virtual QByteArray layerKey() const { return {}; }
};

} // namespace sonorell
