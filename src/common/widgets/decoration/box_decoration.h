#pragma once

#include "common/widgets/decoration/border_radius.h"
#include "common/widgets/decoration/box_shadow.h"
#include "common/widgets/decoration/rounded_rect.h"

#include <QColor>
#include <QLinearGradient>
#include <QList>
#include <QPainterPath>

#include <memory>
#include <optional>

namespace sonorell {

class InsetBoxDecorationPainter;

enum class BoxShape { rectangle, circle };

// The look of a box: background, corner radii and shadows, outer ones and ones cast inside the
// outline. A plain value: equal decorations look the same and share their rendered images.
struct BoxDecoration {
    std::optional<QColor> color;
    std::optional<BorderRadius> borderRadius;
    std::optional<QList<BoxShadow>> boxShadow;
    // In object coordinates (0 to 1 across the box); painted with the colour's opacity.
    std::optional<QLinearGradient> gradient;
    BoxShape shape = BoxShape::rectangle;

    std::unique_ptr<InsetBoxDecorationPainter> createBoxPainter() const;

    // The outline the decoration gives a box at rect.
    QPainterPath getClipPath(const QRectF& rect, Qt::LayoutDirection textDirection) const;
    // The same outline as a rounded rect, resolved left to right; a circle is the square of the
    // shorter side centred in rect.
    RoundedRect clipRoundedRect(const QRectF& rect) const;

    // How far the rendered image reaches beyond the box on each side: 0 without a shadow list,
    // else 2 plus the largest blur + spread + |dx| + |dy| of the outer shadows (never below 0).
    double outerShadowPadding() const;

    // Opacities, radii and shadows scaled by the factor, the shape kept.
    BoxDecoration scale(double factor) const;
    // a at t = 0 (or when a and b are one object), b at t = 1; in between every shadow is outer.
    static BoxDecoration lerp(const BoxDecoration& a, const BoxDecoration& b, double t);
    // Interpolation from a (or from nothing: this decoration fading in) to this decoration.
    BoxDecoration lerpFrom(const BoxDecoration* a, double t) const;
    // Interpolation from this decoration to b (or to nothing: this decoration fading out).
    BoxDecoration lerpTo(const BoxDecoration* b, double t) const;

    bool operator==(const BoxDecoration& other) const;
};

size_t qHash(const BoxDecoration& decoration, size_t seed = 0);

} // namespace sonorell
