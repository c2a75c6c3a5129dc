#pragma once

#include "common/widgets/decoration/rounded_rect.h"

#include <QSizeF>
#include <Qt>

#include <optional>

namespace sonorell {

// The corner radii of a box, each elliptical (horizontal, vertical). An absolute radius names the
// left and right corners; a directional one names the start and end corners, which the text
// direction turns into left and right.
struct BorderRadius {
    QSizeF topLeft; // top start when directional
    QSizeF topRight; // top end when directional
    QSizeF bottomLeft; // bottom start when directional
    QSizeF bottomRight; // bottom end when directional
    bool directional = false;

    static BorderRadius circular(double radius);
    static BorderRadius only(double topLeft, double topRight, double bottomLeft, double bottomRight);
    static BorderRadius directionalOnly(double topStart, double topEnd, double bottomStart, double bottomEnd);

    // The absolute radius for the text direction.
    BorderRadius resolve(Qt::LayoutDirection direction) const;
    // The radii resolved for the text direction, applied to the rect.
    RoundedRect toRoundedRect(const QRectF& rect, Qt::LayoutDirection direction = Qt::LeftToRight) const;

    BorderRadius operator*(double factor) const;
    // Absent radii count as zero; two directional radii stay directional, any other pair is
    // resolved left to right first.
    static std::optional<BorderRadius> lerp(
        const std::optional<BorderRadius>& a, const std::optional<BorderRadius>& b, double t);

    bool operator==(const BorderRadius&) const = default;
};

size_t qHash(const BorderRadius& radius, size_t seed = 0);

} // namespace sonorell
