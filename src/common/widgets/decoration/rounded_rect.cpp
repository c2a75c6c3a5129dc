/*
 * Moves and resizes rounded rectangles and turns them into painter paths. The moving and resizing
 * methods return new values and leave the radii unfitted; only building the path scales them to
 * the sides, without changing the stored ones.
 */
#include "common/widgets/decoration/rounded_rect.h"

#include <algorithm>

namespace sonorell {

namespace {

QSizeF grown(QSizeF radius, double delta)
{
    // A radius of 3 shrunk by 5 ends at 0, a square corner.
    return { std::max(0.0, radius.width() + delta), std::max(0.0, radius.height() + delta) };
}

// How far the radii must shrink so that the two corners of every side fit on it.
double fitFactor(const RoundedRect& r)
{
    // The tightest side sets one factor for all corners, keeping their proportions: radii of 80
    // and 70 on a side of 100 give 100 / 150, so they become about 53.3 and 46.7.
    double factor = 1.0;
    const auto limit = [&factor](double side, double sum) {
        if (sum > side && sum > 0) {
            factor = std::min(factor, side / sum);
        }
    };
    limit(r.rect.width(), r.topLeft.width() + r.topRight.width());
    limit(r.rect.width(), r.bottomLeft.width() + r.bottomRight.width());
    limit(r.rect.height(), r.topLeft.height() + r.bottomLeft.height());
    limit(r.rect.height(), r.topRight.height() + r.bottomRight.height());
    return factor;
}

} // namespace

RoundedRect RoundedRect::shifted(QPointF offset) const
{
    RoundedRect result = *this;
    result.rect.translate(offset);
    return result;
}

RoundedRect RoundedRect::inflated(double delta) const
{
    // Shrinking may turn the size negative, as a width of 10 deflated by 6 becomes -2; toPath()
    // then gives an empty path.
    return { rect.adjusted(-delta, -delta, delta, delta), grown(topLeft, delta), grown(topRight, delta),
        grown(bottomRight, delta), grown(bottomLeft, delta) };
}

QPainterPath RoundedRect::toPath() const
{
    QPainterPath path;
    if (rect.width() <= 0 || rect.height() <= 0) {
        return path;
    }
    const double factor = fitFactor(*this);
    const QSizeF tl = topLeft * factor;
    const QSizeF tr = topRight * factor;
    const QSizeF br = bottomRight * factor;
    const QSizeF bl = bottomLeft * factor;
    // The arc's origin is the top left of the whole ellipse's box. A sweep of -90 runs clockwise:
    // a top right radius of 10 at right = 100, top = 0 uses the box from (80, 0) to (100, 20) and
    // goes from (90, 0) to (100, 10).
    const auto corner
        = [&path](const QSizeF& radius, QPointF cornerPoint, QPointF arcOrigin, double startAngle) {
              if (radius.width() <= 0 || radius.height() <= 0) {
                  path.lineTo(cornerPoint);
              } else {
                  path.arcTo(QRectF(arcOrigin, radius * 2), startAngle, -90);
              }
          };
    const double left = rect.left();
    const double top = rect.top();
    const double right = rect.right();
    const double bottom = rect.bottom();
    // Runs clockwise from the end of the top left corner; each line stops where the next arc
    // starts.
    path.moveTo(left + tl.width(), top);
    path.lineTo(right - tr.width(), top);
    corner(tr, { right, top }, { right - 2 * tr.width(), top }, 90);
    path.lineTo(right, bottom - br.height());
    corner(br, { right, bottom }, { right - 2 * br.width(), bottom - 2 * br.height() }, 0);
    path.lineTo(left + bl.width(), bottom);
    corner(bl, { left, bottom }, { left, bottom - 2 * bl.height() }, 270);
    path.lineTo(left, top + tl.height());
    corner(tl, { left, top }, { left, top }, 180);
    path.closeSubpath();
    return path;
}

} // namespace sonorell
