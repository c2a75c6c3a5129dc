#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

namespace sonorell {

// A rectangle with its own elliptical radius (width, height) at each corner.
struct RoundedRect {
    QRectF rect;
    QSizeF topLeft;
    QSizeF topRight;
    QSizeF bottomRight;
    QSizeF bottomLeft;

    static RoundedRect fromRect(const QRectF& rect) { return { rect, {}, {}, {}, {} }; }

    RoundedRect shifted(QPointF offset) const;
    // Grows the rect by delta on all four sides and every corner radius by delta; a radius never
    // goes below 0. A negative delta shrinks.
    RoundedRect inflated(double delta) const;
    RoundedRect deflated(double delta) const { return inflated(-delta); }

    // The outline; radii that do not fit the sides are scaled down together. Empty for an empty
    // rect.
    QPainterPath toPath() const;

    bool operator==(const RoundedRect&) const = default;
};

} // namespace sonorell
