/*
 * Builds a small round groove from stacked blurred shapes: full-circle shadows first, then a flat
 * disc, then half-disc shadows over that disc. The scale comes from kSide, and the theme is
 * ignored both for the size and for the painting.
 */
#include "common/widgets/slider/groove_slider_tick_mark_shape.h"

#include "common/constants/main_colors.h"
#include "common/extensions/color_extension.h"
#include "common/widgets/painting/blur.h"
#include "common/widgets/slider/slider_paint.h"

#include <QPainter>

namespace sonorell {

QSizeF GrooveSliderTickMarkShape::getPreferredSize(const SliderTheme&, bool) const
{
    return { kSide, kSide };
}

void GrooveSliderTickMarkShape::paint(QPainter& canvas, QPointF center, const SliderTheme&) const
{
    const double r = kSide / 2;
    struct Shadow {
        QColor color;
        QPointF offset;
        // Used as the blur sigma itself, unlike the other shapes' blur radii.
        double blur;
        bool inset;
        int direct = 0;
    };
    // An inset shadow moves against its offset: { 1, 1 } puts it one unit left of and above the
    // centre.
    const auto at = [center](const Shadow& s) { return s.inset ? center - s.offset : center + s.offset; };
    const QColor deep(17, 17, 17);
    const QColor pale(67, 67, 67);
    const QColor soft(0x33111111);
    const Shadow circles[] = {
        { soft, { 2, -2 }, 4, false },
        { soft, { -2, 2 }, 4, false },
        { withOpacity(deep, 0.5), { -1, -1 }, 2, true },
        { withOpacity(deep, 0.9), { 2, 2 }, 2, false },
        { withOpacity(pale, 0.3), { 1, 1 }, 2, true },
        { withOpacity(pale, 0.9), { -0.5, -0.5 }, 2, false },
    };
    // direct gives the start of the half in eighths of a turn clockwise from the right: -2 is the
    // right half, 2 the left, 3 the upper left.
    const Shadow halves[] = {
        { withOpacity(pale, 0.9), { 2, -2 }, 2, true, -2 },
        { soft, { 2, -2 }, 4, true, 2 },
        { soft, { -2, 2 }, 4, true, 2 },
        { QColor(0xFF000000), { 2, 2 }, 2, true, 3 },
    };

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    for (const Shadow& s : circles) {
        fillPathBlurred(canvas, circlePath(at(s), r + s.blur), s.color, s.blur);
    }
    // Has to stay between the two loops: it covers the middle of the circle shadows, and the half
    // discs are laid over it.
    canvas.fillPath(circlePath(center, r * 0.85), MainColors::middle1);
    for (const Shadow& s : halves) {
        fillPathBlurred(canvas, halfDiscPath(at(s), r - 2, s.direct), s.color, s.blur);
    }
    canvas.restore();
}

} // namespace sonorell
